// target_properties.cpp
#include "enemies/target_properties.h"

// Registers the firing point's component; its data lives in the header.
ENG_REGISTER(target_properties);
