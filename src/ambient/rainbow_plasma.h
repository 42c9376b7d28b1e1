// rainbow_plasma.h - a shimmering rainbow over a 2D graphic (the highlight
// round a shop item or a reward).
//
// Our renderer has no per-sprite shader effects, so this is the effect as a
// behaviour: from its creation it tints the Graphic on its object (an Image
// or a Text) with a hue that runs round the colour wheel `speed` times a
// second, mixed with the graphic's own colour by `intensity`, in real
// (unscaled) time so it shimmers on paused screens too. The graphic's own
// colour comes back when the effect is disabled or removed. A fresh
// component starts the cycle again from red (see outlineStore).
#pragma once

#include "platform/ui.h"

class rainbow_plasma : public eng::Behaviour {
 public:
  float speed = 0.5f;      // hue turns per second
  float intensity = 0.6f;  // 0: the graphic's own colour, 1: pure rainbow
  float elapsed = 0;       // seconds since the effect started

  // The rainbow colour at `t` seconds into the effect (alpha 1).
  static eng::Color hue_at(float t, float speed);

  void on_enable() override;
  void update() override;
  void on_disable() override;
  static void reflect(eng::ClassBuilder<rainbow_plasma>& c);

 private:
  eng::Ref<eng::Graphic> graphic_;
  eng::Color own_color_;
};
