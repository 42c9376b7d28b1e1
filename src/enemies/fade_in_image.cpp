// fade_in_image.cpp
#include "enemies/fade_in_image.h"

// Restarts the fade on each enable, then advances it every frame on unscaled time until the
// opacity reaches 1.
void fade_in_image::on_enable() {
  if (!image) image = get_component<eng::Graphic>();
  incrementStep = 0;
  apply();
}

void fade_in_image::update() {
  if (incrementStep >= 1) return;
  // A duration of 0 or less gives a full step, so one update makes the image opaque.
  float step = duration > 0 ? world().time().unscaled_delta_time / duration : 1.f;
  incrementStep = eng::clamp01(incrementStep + step);
  apply();
}

void fade_in_image::apply() {
  if (eng::Graphic* g = image.get()) g->color.a = incrementStep;
}

void fade_in_image::reflect(eng::ClassBuilder<fade_in_image>& c) {
  c.field("duration", &fade_in_image::duration)
      .field("incrementStep", &fade_in_image::incrementStep)
      .field("image", &fade_in_image::image);
}

ENG_REGISTER(fade_in_image);
