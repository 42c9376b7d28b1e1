// blinking_text.h - a label that blinks once a second ("TAP TO CONTINUE").
//
// Every frame the frame time (scaled) is added to `timer`; from 0.5 s the
// label shows, at 1 s it hides and `timer` starts again, so the label is
// visible for the second half of each second. The label is `text`, or the
// Text on its own object when none is set; it is shown and hidden by
// enabling its Text component, so the blinker keeps running on its object.
#pragma once

#include "platform/ui.h"

class BlinkingText : public eng::Behaviour {
 public:
  static constexpr float kShowAt = 0.5f, kPeriod = 1.f;
  eng::Ref<eng::Text> text;
  float timer = 0;
  void awake() override;
  void update() override;
  static void reflect(eng::ClassBuilder<BlinkingText>& c);
};
