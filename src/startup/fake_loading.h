// fake_loading.h - the start-up loading panel's progress bar.
//
// While its panel is active the bar fills over timeToLoad seconds of scaled
// time (5 s by default, restarting from empty at every activation); once the
// time is past it tells the start-up scene (now_start) that the menu may
// activate. The menu still waits for its own load to finish.
#pragma once

#include "platform/ui.h"

class preloadingscene;

class fake_loading : public eng::Behaviour {
 public:
  float timeToLoad = 5.0f;
  eng::Ref<eng::Image> buttonToLoad;  // the progress image, switched to filled mode
  bool canRun = true;
  float originalTime = 0;
  eng::Ref<preloadingscene> preloadingscene_script;

  void on_enable() override;
  void update() override;

  // Seconds the bar has been filling since the panel was shown.
  float elapsed() const { return elapsed_; }

  static void reflect(eng::ClassBuilder<fake_loading>& c);

 private:
  float elapsed_ = 0;
};
