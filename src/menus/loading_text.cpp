// loading_text.cpp - the held background load and its bar.
#include "menus/loading_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "menus/menu_common.h"
#include "platform/log.h"

namespace {
// Loads a scene in the background while a panel shows the progress, and delays the switch until
// the bar has visibly finished. start_loading turns the panel on and starts the load coroutine,
// which polls the operation once per frame, hides the banner late in the load, counts the hold
// frames and then allows activation. The loaded flag ends that loop, so on_enable has to clear it
// before a load begins.
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_HideBanner{"HideBanner"};
const eng::Name k_CanDoCHeck{"CanDoCHeck"};
// The engine reports 0.9 for a finished load whose activation is held.
constexpr float kHeld = 0.9f;
// The small tolerance lets a progress that rounding left just under 0.9 still count as held.
bool is_held(float progress) { return progress >= kHeld - 1e-6f; }
}  // namespace

void loading_text::start() { ads_obj = world().find_with_tag(k_ads_obj); }

void loading_text::on_enable() {
  loaded = false;
  for (auto& o : objs) menu::show(o, false);
}

void loading_text::start_loading(std::string scene) {
  // Turning the panel on comes first, so that on_enable clears loaded and hides objs before the
  // coroutine runs.
  if (!object()->active_in_hierarchy()) object()->set_active(true);
  start_coroutine(load(std::move(scene)));
}

void loading_text::start_loading_loaded() { start_loading(world().active_scene()); }

void loading_text::Hide_Banner() {
  if (ads_obj) world().send_message(ads_obj.get(), k_HideBanner, {}, false);
}

// The bar takes the raw progress, while the text is scaled so that 0.9 would be 100: a progress of
// 0.45 fills the bar to 0.45 and reads "50%". At the held value the text is left alone, because
// load writes "99%" and "100%" itself.
void loading_text::show_progress(float progress) {
  if (loading_bar) loading_bar->set_fill(progress);
  const int percent = static_cast<int>(std::clamp(progress / kHeld, 0.f, 1.f) * 100.f);
  if (!is_held(progress) && percentage_loaded) percentage_loaded->set_text(std::to_string(percent) + "%");
}

eng::Task loading_text::load(std::string scene) {
  co_await eng::next_frame();
  op_ = world().load_scene_async(scene);
  // Without this the scene could take over as soon as it is ready, and the hold below would never
  // be seen.
  op_->allow_scene_activation = false;
  while (!op_->is_done() && !loaded) {
    const float progress = op_->progress();
    show_progress(progress);
    // Late in the load the banner goes (the engine's progress may step
    // past 0.75 without landing on it, so the first frame at or past it counts).
    if (progress >= 0.75f && !banner_hidden_) {
      banner_hidden_ = true;
      // The banner class is looked up by name, so the panel also works when that class is not
      // registered or not on this object.
      if (const eng::ClassInfo* banner = eng::registry::find("BannerHandlerScript"))
        if (eng::Behaviour* b = object()->get_component(*banner)) eng::set_field(*b, k_CanDoCHeck, false);
      Hide_Banner();
    }
    if (is_held(progress)) {
      // With kHoldFrames at 15, counter values 0 to 14 give fifteen frames at "99%"; the next held
      // frame finds 15 and lets the scene activate.
      if (counter <= kHoldFrames - 1) {
        if (loading_bar) loading_bar->set_fill(0.98f);
        ++counter;
        if (percentage_loaded) percentage_loaded->set_text("99%");
      } else {
        loaded = true;
        if (percentage_loaded) percentage_loaded->set_text("100%");
        if (loading_bar) loading_bar->set_fill(1);
        op_->allow_scene_activation = true;
      }
    }
    co_await eng::next_frame();
  }
  // The loop also ends after a normal activation, so the failure has to be asked for explicitly.
  if (op_->failed()) give_up(scene);
}

void loading_text::give_up(const std::string& scene) {
  eng::log_warning("LOADING", "\"{}\" could not be loaded; staying in \"{}\"", scene,
                   world().active_scene());
  for (auto& o : objs) menu::show(o, true);
  object()->set_active(false);
}

void loading_text::reflect(eng::ClassBuilder<loading_text>& c) {
  c.field("objs", &loading_text::objs)
      .field("percentage_loaded", &loading_text::percentage_loaded)
      .field("loading_bar", &loading_text::loading_bar)
      .field("loaded", &loading_text::loaded)
      .field("counter", &loading_text::counter)
      .field("ads_obj", &loading_text::ads_obj)
      .field("next_pressed", &loading_text::next_pressed)
      .field("changer", &loading_text::changer)
      .field("looper", &loading_text::looper)
      .op("start_loading", &loading_text::start_loading)
      .op("start_loading_loaded", &loading_text::start_loading_loaded)
      .op("Hide_Banner", &loading_text::Hide_Banner);
}

ENG_REGISTER(loading_text);
