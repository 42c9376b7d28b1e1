// speed_giver.h - what a waypoint of a flyer's or boat's circuit asks of the
// mover that reaches it: its speed from there on, and whether arriving
// alerts the enemy soldiers or loses the mission. No behaviour of its own;
// the waypoint movers (bird_movement_1) read it.
#pragma once

#include "platform/world.h"

class speed_giver : public eng::Behaviour {
 public:
  float speed = 5;
  bool can_alert = false;
  bool can_fail_level = false;
  // Ends a speed boost (increase_speed) when the mover heads for this point.
  bool interjection_point = false;
  float xTemp = 0;  // not used

  static void reflect(eng::ClassBuilder<speed_giver>& c);
};
