// fake_loading.cpp - filling the bar and releasing the menu scene.
#include "startup/fake_loading.h"

#include "platform/log.h"
#include "startup/preloadingscene.h"

void fake_loading::on_enable() {
  if (buttonToLoad) {
    buttonToLoad->image_type = eng::ImageType::filled;
    buttonToLoad->set_fill(0);
  }
  canRun = true;
  originalTime = timeToLoad;
  elapsed_ = 0;
}

void fake_loading::update() {
  if (!canRun) return;
  elapsed_ += world().delta_time();
  // A zero or negative time fills the bar at once rather than dividing by it.
  if (buttonToLoad) buttonToLoad->set_fill(originalTime > 0 ? elapsed_ / originalTime : 1.f);
  if (elapsed_ <= originalTime) return;
  canRun = false;
  if (preloadingscene_script)
    preloadingscene_script->now_start();
  else
    eng::log_warning("STARTUP", "{}: the loading bar is full but has no start-up scene to tell",
                     object()->name());
}

void fake_loading::reflect(eng::ClassBuilder<fake_loading>& c) {
  c.field("timeToLoad", &fake_loading::timeToLoad)
      .field("buttonToLoad", &fake_loading::buttonToLoad)
      .field("canRun", &fake_loading::canRun)
      .field("originalTime", &fake_loading::originalTime)
      .field("preloadingscene_script", &fake_loading::preloadingscene_script);
}

ENG_REGISTER(fake_loading);
