// library_time.h - time spent inside the physics and navigation libraries.
//
// For the benchmarks that set a game frame beside its raw-library floor: the
// Bullet step, ray and contact queries and the Detour crowd update of the same
// frame, timed where the engine calls them (callbacks Bullet makes into the
// engine during a query, such as the layer filter, count as library time).
// Off unless a benchmark turns it on; then each timed call adds its
// steady-clock time. One frame thread at a time.
#pragma once

#include <chrono>
#include <cstdint>

namespace eng::library_time {

inline bool g_enabled = false;
inline uint64_t g_total_ns = 0;

inline void set_enabled(bool on) { g_enabled = on; }
inline void reset() { g_total_ns = 0; }
inline uint64_t total_ns() { return g_total_ns; }

// Adds the time from its making to its end while timing is on.
class Scope {
 public:
  Scope() : on_(g_enabled) {
    if (on_) t0_ = std::chrono::steady_clock::now();
  }
  ~Scope() {
    if (on_)
      g_total_ns += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now() - t0_)
                                 .count());
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  bool on_;
  std::chrono::steady_clock::time_point t0_;
};

}  // namespace eng::library_time
