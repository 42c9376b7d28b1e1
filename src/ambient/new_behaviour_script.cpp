// new_behaviour_script.cpp
#include "ambient/new_behaviour_script.h"

// Registers a behaviour that adds nothing to its base class.
ENG_REGISTER(NewBehaviourScript);
