// speed_giver.h - what a waypoint of a mover's circuit asks of the mover.
//
// On each waypoint under a "heli_wandering_pos" or "boat_wandering_pos"
// container: the speed to fly or sail on to it, whether reaching it alerts
// the enemy soldiers or loses the mission, and whether it ends a speed boost
// (an interjection point). It has no behaviour of its own.
#pragma once

#include "platform/object.h"

class speed_giver : public eng::Behaviour {
 public:
  float speed = 5;
  bool can_alert = false;
  bool can_fail_level = false;
  bool interjection_point = false;
  float xTemp = 0;  // kept for scene data; nothing reads it
  static void reflect(eng::ClassBuilder<speed_giver>& c);
};
