// blinking_text.cpp
#include "ambient/blinking_text.h"

// Drives the blink from one accumulated timer. Resetting it to 0 drops any overshoot, and a frame
// of a second or more shows and hides the label at once.
void BlinkingText::awake() {
  if (!text) text = get_component<eng::Text>();
}

void BlinkingText::update() {
  timer += world().delta_time();
  eng::Text* t = text.get();
  if (timer >= kShowAt && t) t->set_enabled(true);
  if (timer >= kPeriod) {
    if (t) t->set_enabled(false);
    timer = 0;
  }
}

void BlinkingText::reflect(eng::ClassBuilder<BlinkingText>& c) {
  c.field("text", &BlinkingText::text).field("timer", &BlinkingText::timer);
}

ENG_REGISTER(BlinkingText);
