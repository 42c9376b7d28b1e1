// sound_value.h - the effects and voices level slider of the settings panel ("sound_value").
#pragma once

#include "platform/ui.h"

class sound_value : public eng::Behaviour {
 public:
  eng::Ref<eng::Slider> sen_slider;

  void on_enable() override { set_value(); }
  void start() override { set_value(); }
  // Shows the stored level and makes it the shared effects and voices level.
  void set_value();
  // Bound to the slider's change: clamps to 0..1, stores, shows.
  void on_slider_change();

  static void reflect(eng::ClassBuilder<sound_value>& c);
};
