// remove_after.cpp
#include "enemies/remove_after.h"

// Registers the behaviour; its timed removal is inline in the header.
ENG_REGISTER(remove_after);
