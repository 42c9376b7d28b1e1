// random.h - the one seedable generator behind every uniform draw of the game.
//
// Its numbers depend only on the seed: the engine is the standard's
// mt19937_64 (fixed by the standard) and every draw from it is made here, not
// by the standard library's distributions, whose methods differ by library.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  void seed(uint64_t s) { gen_.seed(s); }
  // Whole number in [min, max) ; returns min when max <= min.
  int range(int min, int max);
  // Real number in [min, max] (either order).
  float range(float min, float max);
  // Real number in [0, 1].
  float value() { return range(0.f, 1.f); }
  // Point uniformly inside the unit sphere.
  struct V3 { float x, y, z; };
  V3 inside_unit_sphere();

 private:
  std::mt19937_64 gen_{12345};
};

// The process-wide generator. The app seeds it from --seed.
Random& rng();

}  // namespace eng
