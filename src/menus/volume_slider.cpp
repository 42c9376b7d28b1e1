// volume_slider.cpp
#include "menus/volume_slider.h"

#include "menus/menu_common.h"

namespace menu {

void show_stored_volume(eng::World& w, eng::Slider* slider, const char* key, float& level) {
  const float v = stored_float(w.settings(), key, 0.5f);
  // Without notifying: the slider's change event would store the value again.
  if (slider) slider->set_value_without_notify(v);
  level = v;
}

void store_slider_volume(eng::World& w, eng::Slider* slider, const char* key, float& level) {
  if (!slider) return;
  w.settings().set_float(key, eng::clamp01(slider->value));
  show_stored_volume(w, slider, key, level);
}

}  // namespace menu
