// loading_text.h - the loading panel: loads the next scene in the background
// behind a progress bar and a percentage, and lets it take over only after a
// short hold at "99%" (15 frames).
//
// Messages: start_loading (scene name) and start_loading_loaded (reload the
// active scene). The panel serves the menu, the item store and the mission
// screens alike; one instance performs one load (it lives in the scene it
// replaces). A scene that cannot be loaded is logged ("LOADING: ..."), the
// panel hides and the hidden objects show again, so the player is not left
// behind a bar that never fills.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/ui.h"
#include "platform/world.h"

class loading_text : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> objs;  // hidden while loading
  eng::Ref<eng::Text> percentage_loaded;
  eng::Ref<eng::Image> loading_bar;
  bool loaded = false;
  int counter = 0;  // frames held at "99%"; never reset
  eng::Ref<eng::SceneObject> ads_obj;
  bool next_pressed = false, changer = false, looper = false;  // not used

  // Frames a finished load is held at "99%" before the scene switches.
  static constexpr int kHoldFrames = 15;

  void start() override;
  void on_enable() override;

  void start_loading(std::string scene);
  void start_loading_loaded();
  // Asks the ad manager to hide the banner.
  void Hide_Banner();

  // The load in progress, if any (tests and tools).
  const std::shared_ptr<eng::AsyncLoad>& operation() const { return op_; }

  static void reflect(eng::ClassBuilder<loading_text>& c);

 private:
  eng::Task load(std::string scene);
  void show_progress(float progress);
  void give_up(const std::string& scene);
  std::shared_ptr<eng::AsyncLoad> op_;
  bool banner_hidden_ = false;
};
