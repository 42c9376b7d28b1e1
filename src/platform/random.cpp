// random.cpp
#include "platform/random.h"

#include <utility>

namespace eng {

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-and-reject, written out rather than left to
  // std::uniform_int_distribution, whose method each standard library chooses
  // (libc++ on Android draws otherwise than libstdc++): the same seed gives
  // the same numbers everywhere. It is libstdc++'s own method for this
  // generator, so desktop runs draw what they drew before.
  const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  unsigned __int128 product = static_cast<unsigned __int128>(gen_()) * span;
  uint64_t low = uint64_t(product);
  if (low < span) {
    const uint64_t threshold = (0 - span) % span;
    while (low < threshold) {
      product = static_cast<unsigned __int128>(gen_()) * span;
      low = uint64_t(product);
    }
  }
  return int(int64_t(min) + int64_t(product >> 64));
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
