// arrow_disable.cpp
#include "ambient/arrow_disable.h"

// Registers the class, whose one op deactivates its own object.
ENG_REGISTER(Arrow_disable);
