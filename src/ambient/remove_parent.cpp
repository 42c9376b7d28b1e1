// remove_parent.cpp
#include "ambient/remove_parent.h"

// Registers one behaviour under two names, the second based on the first.
ENG_REGISTER(remove_parent);
ENG_REGISTER_BASE(disbale_parent, remove_parent);
