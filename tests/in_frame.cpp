// in_frame.cpp
#include "in_frame.h"

// Makes the header's behaviour known to the engine's type registry.
ENG_REGISTER(in_frame);
