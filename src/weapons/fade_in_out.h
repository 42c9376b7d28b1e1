// fade_in_out.h - the golden bullet's glowing trail fading in as it flies.
//
// On the golden bullet. `fade_out` (sent by the bullet when its flight
// starts) takes the renderer's "_TintColor" with its alpha at 0 and then,
// every frame, raises that alpha by 0.7 per game second until it reaches
// fade_out_value (0.5), writing the colour back each frame. `fade_in` does
// nothing.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace eng {
class MeshRenderer;
}

class fade_in_out : public eng::Behaviour {
 public:
  static constexpr float kRate = 0.7f;  // alpha per game second

  eng::Ref<eng::MeshRenderer> render_to_fade;
  bool is_fade_out = false;
  float fade_out_value = 0.5f;
  eng::Color start_color{};
  eng::Color end_color{};
  float duration = 1;
  float lerper = 0;

  void update() override;
  void fade_out();
  void fade_in() {}

  static void reflect(eng::ClassBuilder<fade_in_out>& c);
};
