// animation_acc_time.h - plays an ambient clip slowly (a flag in the wind).
//
// Before the first frame its AnimationPlayer plays the clip `animation_name`
// at speed 0.3.
#pragma once

#include <string>

#include "platform/object.h"

class animation_acc_time : public eng::Behaviour {
 public:
  static constexpr float kSpeed = 0.3f;
  std::string animation_name;
  void start() override;
  static void reflect(eng::ClassBuilder<animation_acc_time>& c);
};
