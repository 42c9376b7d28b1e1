// heli_static_movement.cpp
#include "enemies/heli_static_movement.h"

// Registers the behaviour with the engine; its one action is inline in the header.
ENG_REGISTER(heli_static_movement);
