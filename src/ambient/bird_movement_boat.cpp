// bird_movement_boat.cpp
#include "ambient/bird_movement_boat.h"

// Registers the boat with waypoint_mover as its base class.
ENG_REGISTER_BASE(bird_movement_Boat, waypoint_mover);
