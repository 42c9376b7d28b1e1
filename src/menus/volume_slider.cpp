// volume_slider.cpp
#include "menus/volume_slider.h"

#include "menus/menu_common.h"

// Settings hold the level; the slider and the shared audio level follow it. Activation and a
// player's change both end in set_value().
void volume_slider::set_value() {
  const float v = menu::stored_float(world().settings(), key(), 0.5f);
  // Without notifying: the slider's change event would store the value again.
  if (eng::Slider* s = sen_slider.get()) s->set_value_without_notify(v);
  level() = v;
}

void volume_slider::on_slider_change() {
  eng::Slider* s = sen_slider.get();
  if (!s) return;
  // Stored first, because set_value() reads the level back: a slider at 1.3 is stored and shown as
  // 1.
  world().settings().set_float(key(), eng::clamp01(s->value));
  set_value();
}

void volume_slider::reflect(eng::ClassBuilder<volume_slider>& c) {
  c.field("sen_slider", &volume_slider::sen_slider)
      .op("set_value", &volume_slider::set_value)
      .op("on_slider_change", &volume_slider::on_slider_change);
}

ENG_REGISTER(volume_slider);
