// point_locks.cpp
#include "enemies/point_locks.h"

#include "platform/log.h"
#include "platform/random.h"

int draw_exclusive_point(std::vector<bool>& taken, int held, std::string_view what) {
  const int n = static_cast<int>(taken.size());
  if (n == 0) {
    eng::log_debug("ENEMY", "{}: no points to hand out", what);
    return -1;
  }
  if (held >= n) held = -1;  // a stale index from a shorter list holds nothing

  // Uniform over the free points: the same distribution as drawing over all
  // points until a free one comes up, but bounded in time.
  int free_count = 0;
  for (int i = 0; i < n; ++i) free_count += taken[static_cast<size_t>(i)] ? 0 : 1;
  if (free_count == 0) {
    if (held >= 0) {
      eng::log_debug("ENEMY", "{}: no free point; keeping point {}", what, held);
      return held;
    }
    int shared = eng::rng().range(0, n);
    eng::log_debug("ENEMY", "{}: no free point; sharing point {}", what, shared);
    return shared;
  }
  int pick = eng::rng().range(0, free_count);
  int drawn = 0;
  for (int i = 0; i < n; ++i) {
    if (taken[static_cast<size_t>(i)]) continue;
    if (pick-- == 0) {
      drawn = i;
      break;
    }
  }
  if (held >= 0) taken[static_cast<size_t>(held)] = false;
  taken[static_cast<size_t>(drawn)] = true;
  return drawn;
}
