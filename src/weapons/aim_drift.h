// aim_drift.h - the slow wander of a held aim (breathing, an unsteady hand).
//
// Each call eases the drift a hundredth of the way (times the time scale)
// toward a random swing: noiseX x cos(game time) x r / 5 across and noiseY x
// sin(game time) x r / 5 up, with r a whole number drawn from [-10, 10). The
// look's settle step and the weapon holder's zoomed breathing both use it.
#pragma once

#include "platform/world.h"

void drift_aim(const eng::World& w, float noiseX, float noiseY, float& noisedeltaX,
               float& noisedeltaY);
