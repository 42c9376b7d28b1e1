// enemy_movement_wave.cpp
#include "enemies/enemy_movement_wave.h"

// Registers the patroller with its base; its one override sits in the header.
ENG_REGISTER_BASE(enemy_movement_wave, route_patroller);
