// golden_bullet_setter.cpp
#include "weapons/golden_bullet_setter.h"

#include "weapons/golden_effect_controller.h"

// Clears a static flag, which would otherwise keep its value across scene loads.
void golden_bullet_setter::start() { golden_effect_controller::is_golden_bullet = false; }

ENG_REGISTER(golden_bullet_setter);
