// assets.cpp - the process-wide choice of what loaded assets keep.
#include "platform/assets.h"

#include <atomic>

namespace eng::assets {

namespace {
// Read from the loading thread too; set once at start-up.
std::atomic<bool> g_pixels{true}, g_sound{true};
}  // namespace

void set_keep(Keep k) {
  g_pixels.store(k.pixels, std::memory_order_relaxed);
  g_sound.store(k.sound, std::memory_order_relaxed);
}

Keep keep() {
  return {g_pixels.load(std::memory_order_relaxed), g_sound.load(std::memory_order_relaxed)};
}

}  // namespace eng::assets
