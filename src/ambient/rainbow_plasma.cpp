// rainbow_plasma.cpp
#include "ambient/rainbow_plasma.h"

#include <cmath>

// Blends a graphic's colour with a moving hue and puts the colour back when disabled. on_enable()
// has to store the base colour before update() overwrites it; blending from the stored colour
// rather than the current one keeps the tint from building up.
eng::Color rainbow_plasma::hue_at(float t, float speed) {
  float h = t * speed;
  // Subtracting the floor keeps the fraction of a turn, for negative values too. At t = 0.5 and
  // speed 0.5 the turn is 0.25, so h = 1.5, x = 0.5 and sector 1 gives (0.5, 1, 0).
  h = (h - std::floor(h)) * 6.f;  // sector of the colour wheel, 0..6
  float x = 1.f - std::fabs(std::fmod(h, 2.f) - 1.f);
  switch (static_cast<int>(h)) {
    case 0: return {1, x, 0, 1};
    case 1: return {x, 1, 0, 1};
    case 2: return {0, 1, x, 1};
    case 3: return {0, x, 1, 1};
    case 4: return {x, 0, 1, 1};
    default: return {1, 0, x, 1};
  }
}

void rainbow_plasma::on_enable() {
  graphic_ = get_component<eng::Graphic>();
  if (graphic_) own_color_ = graphic_->color;
}

void rainbow_plasma::update() {
  eng::Graphic* g = graphic_.get();
  if (!g) return;
  elapsed += world().time().unscaled_delta_time;
  eng::Color tint = eng::lerp(own_color_, hue_at(elapsed, speed), eng::clamp01(intensity));
  // The hue has alpha 1, so without this line the blend would change the opacity of a translucent
  // graphic.
  tint.a = own_color_.a;
  g->color = tint;
}

void rainbow_plasma::on_disable() {
  if (eng::Graphic* g = graphic_.get()) g->color = own_color_;
}

void rainbow_plasma::reflect(eng::ClassBuilder<rainbow_plasma>& c) {
  c.field("speed", &rainbow_plasma::speed)
      .field("intensity", &rainbow_plasma::intensity)
      .field("elapsed", &rainbow_plasma::elapsed);
}

ENG_REGISTER(rainbow_plasma);
