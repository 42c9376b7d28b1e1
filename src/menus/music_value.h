// music_value.h - the music level slider of the settings panel ("music_value").
#pragma once

#include "platform/ui.h"

class music_value : public eng::Behaviour {
 public:
  eng::Ref<eng::Slider> sen_slider;

  void on_enable() override { set_value(); }
  void start() override { set_value(); }
  // Shows the stored level and makes it the shared music level.
  void set_value();
  // Bound to the slider's change: clamps to 0..1, stores, shows.
  void on_slider_change();

  static void reflect(eng::ClassBuilder<music_value>& c);
};
