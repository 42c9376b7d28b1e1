// array_start_pos.h - where the player stands in an environment and how far
// the view may turn there. Sits on the environment root (tagged "env"); the
// aiming input reads `rot_x_limits` before its first frame.
#pragma once

#include "platform/world.h"

class array_start_pos : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> player_start_pos;
  // Yaw limits and starting yaw of the view, in degrees: (x, y, z) =
  // (upper limit, lower limit, starting yaw).
  eng::Vec3 rot_x_limits{-360, 360, 0};

  static void reflect(eng::ClassBuilder<array_start_pos>& c);
};
