// wheel_roll.h - turns a vehicle's wheels by the distance it drives.
//
// On the vehicle's root: {"type": "wheel_roll", "radius": 0.45,
//   "wheels": [{"ref": "humvee/wheel_fl"}, ...]}
// Each late update the ground distance the root moved along its own forward
// axis (+Z; reversing turns them back) turns every wheel about its own local
// Y axis (a cylinder's axis, as the wheel objects lie on their side) by
// distance / radius, so the tread does not slide. A jump of more than
// `max_step` units in one frame (a spawn or a warp) turns nothing.
#pragma once

#include <vector>

#include "platform/world.h"

class wheel_roll : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> wheels;
  float radius = 0.45f;
  float max_step = 5;
  void start() override;
  void late_update() override;
  static void reflect(eng::ClassBuilder<wheel_roll>& c);

 private:
  eng::Vec3 last_;
  std::vector<eng::Quat> rest_;  // each wheel's own rotation before rolling
  float angle_ = 0;             // degrees rolled so far
};
