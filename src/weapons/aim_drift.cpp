// aim_drift.cpp - the held aim's wander.
#include "weapons/aim_drift.h"

#include <cmath>

#include "platform/random.h"

// Eases both offsets toward a swing sharing one random r: with noiseX 2, cosine 1, r 5 and time
// scale 1, a drift of 0 becomes 0.02; scale 0 freezes it.
void drift_aim(const eng::World& w, float noiseX, float noiseY, float& noisedeltaX,
               float& noisedeltaY) {
  float ts = w.time_scale();
  float t = static_cast<float>(w.time().time);
  float r = static_cast<float>(eng::rng().range(-10, 10));
  noisedeltaX += ts * (noiseX * (std::cos(t) * r / 5) - noisedeltaX) / 100;
  noisedeltaY += ts * (noiseY * (std::sin(t) * r / 5) - noisedeltaY) / 100;
}
