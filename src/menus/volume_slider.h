// volume_slider.h - what the music and the sound level sliders share.
//
// A slider shows its stored level (written as 0.5 when missing) and puts it
// into the shared audio level; a change by the player is clamped to 0..1,
// stored, and shown again. music_value and sound_value differ only in the
// stored key and the shared level they drive.
#pragma once

#include "platform/ui.h"

class volume_slider : public eng::Behaviour {
 public:
  eng::Ref<eng::Slider> sen_slider;

  void on_enable() override { set_value(); }
  void start() override { set_value(); }
  // Shows the stored level and makes it the shared level.
  void set_value();
  // Bound to the slider's change: clamps to 0..1, stores, shows.
  void on_slider_change();

  static void reflect(eng::ClassBuilder<volume_slider>& c);

 protected:
  virtual const char* key() const = 0;
  virtual float& level() const = 0;
};
