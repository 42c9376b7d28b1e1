// bird_movement_1.h - a flyer on the circuit under "heli_wandering_pos".
//
// Birds and planes fly it from the start; a helicopter hands over to it after
// its fly-in (by enabling this behaviour). It sends `show_enemy` to the "env"
// object at every waypoint. See waypoint_mover.h for the flight.
#pragma once

#include "ambient/waypoint_mover.h"

class bird_movement_1 : public waypoint_mover {
 protected:
  bool is_boat() const override { return false; }
};
