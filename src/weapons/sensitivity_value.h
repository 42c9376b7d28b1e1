// sensitivity_value.h - the settings slider for the look sensitivity.
//
// The stored multiplier "sen_value" runs 0.1..2.0 and the slider shows half of
// it (0.05..1); the look's shared MouseLook::sensitivity is the stored value.
// Moving the slider stores clamp(2 x slider, 0.1, 2.0) and shows it again, so
// a slider at 1.0 makes drags twice as strong as the first-run 1.0 (slider at
// 0.5). A missing key is written as 1; an unreadable or out-of-range stored
// value is logged and read as the nearest valid one. The sliders sit in the
// menu's settings and the mission's pause panel; the main look applies the
// stored value as a mission starts (apply_stored), so it holds before either
// slider is ever shown.
#pragma once

#include "platform/ui.h"

class sensitivity_value : public eng::Behaviour {
 public:
  static constexpr float kMin = 0.1f, kMax = 2.0f;
  eng::Ref<eng::Slider> slider;  // the settings slider; the one on this object if not set

  void awake() override;
  void on_enable() override;
  void start() override;
  // Bound to the slider's value change.
  void on_slider_change();
  // Reads the stored multiplier (writing 1 when missing), makes it the look's
  // sensitivity and returns it.
  static float apply_stored(eng::World& w);

  static void reflect(eng::ClassBuilder<sensitivity_value>& c);

 private:
  void show_stored();
};
