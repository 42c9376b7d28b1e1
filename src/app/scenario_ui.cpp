// scenario_ui.cpp - scenario steps that press the UI and feed input:
//   {"do":"click","path":"Canvas/start_panel/start_btn"}     (or "at":[x,y])
//   {"do":"hold","path":"Canvas/hud/fire_btn","frames":30}
//   {"do":"drag","from":[640,400],"to":[740,400],"frames":10}  ("by":[dx,dy],
//        "from" may be a "path"; "release":false keeps the finger down)
//   {"do":"touch","finger":1,"phase":"began","at":[100,100]}  (no frame runs)
//   {"do":"key","key":"f","down":true}                        (no frame runs)
// Positions are screen pixels from the bottom-left corner. A click or hold
// is a real touch at the centre of the object: it goes to whatever is on top
// there, and the step fails when that is not the object named (hidden,
// covered, or not under a canvas).
#include <nlohmann/json.hpp>

#include <cmath>

#include "app/scenario.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace app {

using nlohmann::json;

namespace {

struct UiCtx {
  eng::Input* in = nullptr;
  eng::UiSystem* ui = nullptr;
};

bool services(ScenarioContext& c, UiCtx& u) {
  u.in = c.world.system<eng::Input>();
  u.ui = c.world.system<eng::UiSystem>();
  if (!u.in || !u.ui) c.fail("this world has no input or UI service");
  return u.in && u.ui;
}

bool read_point(const json& j, eng::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

// The centre of the object named by "path" (or "tag"), on screen.
bool object_centre(ScenarioContext& c, UiCtx& u, const json& s, eng::Vec2& out, eng::SceneObject** obj) {
  eng::SceneObject* o = c.target_object(s);
  if (!o) return false;
  if (!o->active_in_hierarchy()) {
    c.fail(o->path() + " is not active (it or a parent is hidden)");
    return false;
  }
  eng::Vec2 k[4];
  if (!u.ui->screen_corners(o, k)) {
    c.fail(o->path() + " is not under an active canvas");
    return false;
  }
  out = (k[0] + k[2]) * 0.5f;
  *obj = o;
  return true;
}

// Where a press lands: the object that took it, for the failure message.
bool check_landing(ScenarioContext& c, UiCtx& u, eng::SceneObject* want, int finger) {
  eng::SceneObject* got = u.ui->pressed_by(finger);
  if (got == want || (got && want && want->is_child_of(got)) || (got && got->is_child_of(want))) return true;
  c.fail("press on " + want->path() + " landed on " + (got ? got->path() : std::string("nothing")));
  return false;
}

void press_for(ScenarioContext& c, UiCtx& u, const json& s, int frames) {
  int finger = s.value("finger", 0);
  eng::Vec2 at;
  eng::SceneObject* o = nullptr;
  if (s.contains("at")) {
    if (!read_point(s["at"], at)) return c.fail("\"at\" must be [x, y]");
  } else if (!object_centre(c, u, s, at, &o)) {
    return;
  }
  u.in->feed_touch(finger, eng::TouchPhase::began, at);
  c.step_frames(1);
  if (o) check_landing(c, u, o, finger);
  if (frames > 1) c.step_frames(frames - 1);
  u.in->feed_touch(finger, eng::TouchPhase::ended, at);
  c.step_frames(1);
}

void step_click(ScenarioContext& c, const json& s) {
  UiCtx u;
  if (services(c, u)) press_for(c, u, s, 1);
}

void step_hold(ScenarioContext& c, const json& s) {
  UiCtx u;
  if (!services(c, u)) return;
  int frames = s.value("frames", 0);
  if (s.contains("seconds")) frames = int(std::lround(s["seconds"].get<double>() * 60.0));
  if (frames < 1) return c.fail("hold needs \"frames\" (or \"seconds\") of at least one frame");
  press_for(c, u, s, frames);
}

void step_drag(ScenarioContext& c, const json& s) {
  UiCtx u;
  if (!services(c, u)) return;
  int finger = s.value("finger", 0);
  int frames = std::max(1, s.value("frames", 10));
  eng::Vec2 from, to;
  eng::SceneObject* o = nullptr;
  if (s.contains("from")) {
    if (!read_point(s["from"], from)) return c.fail("\"from\" must be [x, y]");
  } else if (!object_centre(c, u, s, from, &o)) {
    return;
  }
  eng::Vec2 by;
  if (s.contains("to") && read_point(s["to"], to)) {
  } else if (s.contains("by") && read_point(s["by"], by)) {
    to = from + by;
  } else {
    return c.fail("drag needs \"to\": [x, y] or \"by\": [dx, dy]");
  }
  u.in->feed_touch(finger, eng::TouchPhase::began, from);
  c.step_frames(1);
  // Equal steps, the last one landing exactly on `to`.
  for (int i = 1; i <= frames; ++i) {
    float t = float(i) / float(frames);
    u.in->feed_touch(finger, eng::TouchPhase::moved, from + (to - from) * t);
    c.step_frames(1);
  }
  if (s.value("release", true)) {
    u.in->feed_touch(finger, eng::TouchPhase::ended, to);
    c.step_frames(1);
  }
}

void step_touch(ScenarioContext& c, const json& s) {
  UiCtx u;
  if (!services(c, u)) return;
  static const std::pair<const char*, eng::TouchPhase> phases[] = {
      {"began", eng::TouchPhase::began},
      {"moved", eng::TouchPhase::moved},
      {"ended", eng::TouchPhase::ended},
      {"cancelled", eng::TouchPhase::cancelled}};
  std::string name = s.value("phase", "");
  const auto* ph = std::find_if(std::begin(phases), std::end(phases), [&](const auto& p) { return name == p.first; });
  if (ph == std::end(phases)) return c.fail("touch needs \"phase\": began, moved, ended or cancelled");
  eng::Vec2 at;
  if (!s.contains("at") || !read_point(s["at"], at)) return c.fail("touch needs \"at\": [x, y]");
  u.in->feed_touch(s.value("finger", 0), ph->second, at);
}

void step_key(ScenarioContext& c, const json& s) {
  UiCtx u;
  if (!services(c, u)) return;
  eng::Key k = eng::key_from_name(s.value("key", ""));
  if (k == eng::Key::none) return c.fail("unknown key " + s.value("key", std::string("(none)")));
  u.in->feed_key(k, s.value("down", true));
}

const bool registered = [] {
  register_step("click", step_click);
  register_step("hold", step_hold);
  register_step("drag", step_drag);
  register_step("touch", step_touch);
  register_step("key", step_key);
  return true;
}();

}  // namespace

}  // namespace app
