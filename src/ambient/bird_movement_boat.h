// bird_movement_boat.h - a boat on the circuit under "boat_wandering_pos".
//
// It stays where it is on level 1, and sends `show_enemy` to the "env"
// object only when an interjection point ends a speed boost. See
// waypoint_mover.h for the rest.
#pragma once

#include "ambient/waypoint_mover.h"

class bird_movement_Boat : public waypoint_mover {
 protected:
  bool is_boat() const override { return true; }
};
