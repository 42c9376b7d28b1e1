// check_if_scope.cpp - registration of the scope marker.
#include "weapons/check_if_scope.h"

ENG_REGISTER(checkIfScope);
