// bear.cpp
#include "ambient/bear.h"

// Registers the empty class so scene data can name it.
ENG_REGISTER(bear);
