// gun_anim.cpp - registration of the weapon model's clip name holder.
#include "weapons/gun_anim.h"

ENG_REGISTER(gun_anim);
