// this_position_points.cpp
#include "enemies/this_position_points.h"

// Registers the spawn point list component; its data lives in the header.
ENG_REGISTER(ThisPositionPoints);
