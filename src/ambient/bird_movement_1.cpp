// bird_movement_1.cpp
#include "ambient/bird_movement_1.h"

// Registers the flyer with waypoint_mover as its base class.
ENG_REGISTER_BASE(bird_movement_1, waypoint_mover);
