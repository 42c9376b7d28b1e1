// fill_circle.cpp
#include "ambient/fill_circle.h"

// Counts scaled time up to a stored duration and shows the ratio as an image's fill. start()
// copies the configured duration before reusing its field as the counter, so update() depends on
// start() having run.
void fill_circle::start() {
  originalTime = timeToLoad;
  timeToLoad = 0;
  canRun = true;
  if (eng::Image* img = buttonToLoad.get()) {
    img->image_type = eng::ImageType::filled;
    img->set_fill(0);
  }
}

void fill_circle::update() {
  if (!canRun) return;
  timeToLoad += world().delta_time();
  if (eng::Image* img = buttonToLoad.get())
    img->set_fill(originalTime > 0 ? timeToLoad / originalTime : 1.f);
  // The check follows the fill, so the frame that passes the target still draws: with 5 s, 5.02
  // gives 1.004 and then the counting stops.
  if (timeToLoad > originalTime) canRun = false;
}

void fill_circle::reflect(eng::ClassBuilder<fill_circle>& c) {
  c.field("buttonToLoad", &fill_circle::buttonToLoad)
      .field("timeToLoad", &fill_circle::timeToLoad)
      .field("originalTime", &fill_circle::originalTime)
      .field("canRun", &fill_circle::canRun);
}

ENG_REGISTER(fill_circle);
