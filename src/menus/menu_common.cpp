// menu_common.cpp - shared pieces of the menu screens.
#include "menus/menu_common.h"

#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/ui.h"

namespace menu {

namespace {
// Gives the menu screens null-tolerant panel switching, camera sounds, scene loading, stored
// defaults, price reading and swipe detection. The functions keep no state between calls and work
// on the world, settings or panels passed in; Swipe alone remembers something, the start of the
// current touch.
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_Click{"Click"};
const eng::Name k_show{"show"};
}  // namespace

// The sound is a message to the object tagged MainCamera. The result says whether such an object
// exists, not whether anything there handled the message.
bool play_sound(eng::World& w, eng::Name sound) {
  eng::SceneObject* cam = w.find_with_tag(k_MainCamera);
  if (!cam) return false;
  w.send_message(cam, sound, {}, false);
  return true;
}

bool click(eng::World& w) { return play_sound(w, k_Click); }

void show(const eng::Ref<eng::SceneObject>& panel, bool on) {
  if (eng::SceneObject* p = panel.get()) p->set_active(on);
}

bool showing(const eng::Ref<eng::SceneObject>& panel) {
  const eng::SceneObject* p = panel.get();
  return p && p->active_self();
}

void show_only(const std::vector<eng::Ref<eng::SceneObject>>& list, int index) {
  // Everything is hidden first, so an index outside the list leaves no entry showing.
  for (const auto& e : list) show(e, false);
  if (index >= 0 && index < static_cast<int>(list.size())) show(list[static_cast<size_t>(index)], true);
}

void load_through(eng::World& w, const eng::Ref<eng::SceneObject>& loading_panel, const char* scene) {
  static const eng::Name k_start_loading{"start_loading"};
  static const eng::Name k_start_loading_loaded{"start_loading_loaded"};
  // The panel is shown before the message is sent, so it is already active when asked to load.
  show(loading_panel, true);
  int answered = 0;
  if (eng::SceneObject* p = loading_panel.get())
    answered = scene ? w.send_message(p, k_start_loading, scene, false)
                     : w.send_message(p, k_start_loading_loaded, {}, false);
  // An answer means the panel now owns the load; switching here as well would load the scene
  // twice. A null scene name stands for reloading the active one, on both paths.
  if (answered > 0) return;
  eng::log_warning("MENU", "no loading panel answers; switching scenes at once");
  if (scene)
    w.load_scene(scene);
  else
    w.reload_active_scene();
}

void refresh_value_displays(eng::World& w) {
  // The displays belong to the results screens; they are reached by class
  // name so that a scene without any needs nothing of them.
  const eng::ClassInfo* display = eng::registry::find("show_values");
  if (!display) return;
  std::vector<eng::Behaviour*> found;
  w.find_objects_of_type(*display, found, false);
  for (eng::Behaviour* b : found) w.call(b, k_show);
}

int stored_int(eng::Settings& s, std::string_view key, int def) {
  // Storing the default makes has_key true from now on, so a later call with another default still
  // returns the first.
  if (!s.has_key(key)) s.set_int(key, def);
  return s.get_int(key, def);
}

float stored_float(eng::Settings& s, std::string_view key, float def) {
  if (!s.has_key(key)) s.set_float(key, def);
  return s.get_float(key, def);
}

std::optional<int> parse_price(std::string_view text) {
  int v = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be one non-negative int. "250" gives 250 and "0" is a valid price, while
  // "1,000" stops at the comma and is refused, as are "-5", an empty label and a number too large
  // for int.
  if (text.empty() || err != std::errc() || end != text.data() + text.size() || v < 0)
    return std::nullopt;
  return v;
}

std::optional<int> price_of(const eng::SceneObject* label_obj) {
  const eng::Text* label = label_obj ? label_obj->get_component<eng::Text>() : nullptr;
  if (!label) {
    eng::log_warning("MENU", "a price button passed no price label");
    return std::nullopt;
  }
  std::optional<int> p = parse_price(label->text);
  if (!p) eng::log_warning("MENU", "{}: the price label reads \"{}\", not a price", label_obj->name(), label->text);
  return p;
}

Swipe::Result Swipe::update(const eng::Input& in) {
  if (in.touch_count() == 0) return none;
  const eng::Touch& t = in.touch(0);
  if (t.phase == eng::TouchPhase::began) {
    first_ = t.position;
    tracking_ = true;
    return none;
  }
  // An end counts only after its beginning was seen, so a touch already under way when tracking
  // starts is ignored.
  if (t.phase != eng::TouchPhase::ended || !tracking_) return none;
  tracking_ = false;
  eng::Vec2 d{t.position.x - first_.x, t.position.y - first_.y};
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A tap has almost no length, and dividing by it would give no usable direction.
  if (len <= 1e-5f) return none;
  d = {d.x / len, d.y / len};
  // After scaling to length 1, a y below 0.5 either way means within 30 degrees of horizontal. A
  // drag of (100, 40) has y about 0.37 and gives previous; (100, 60) has about 0.51 and gives
  // none.
  if (d.y <= -0.5f || d.y >= 0.5f) return none;
  if (d.x > 0) return previous;
  if (d.x < 0) return next;
  return none;
}

}  // namespace menu
