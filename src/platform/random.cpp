// random.cpp
#include "platform/random.h"

namespace eng {

int Random::range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  if (max == min) return min;
  // Inclusive upper end: draw on a 24-bit lattice so that max itself can come up.
  uint64_t bits = gen_() >> 40;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

Random::V3 Random::inside_unit_sphere() {
  for (;;) {
    float x = range(-1.f, 1.f), y = range(-1.f, 1.f), z = range(-1.f, 1.f);
    if (x * x + y * y + z * z <= 1.f) return {x, y, z};
  }
}

Random& rng() {
  static Random r;
  return r;
}

}  // namespace eng
