// weapon_stats.cpp - the gun's formulas.
#include "weapons/weapon_stats.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns upgrade levels and kind flags into gun values, keeping no state, so the functions can be
// called in any order. The zoom functions build on each other: the level gives a reach, the reach
// and dial fraction give a view angle, and the angle gives a magnification.
constexpr int k_early_mission_damage = 150;  // missions 1 and 2 are forgiving
constexpr float k_unzoomed_fov = 45.f;
}  // namespace

int clip_size_bullets_for(const GunKind& kind, int C) {
  if (kind.automatic()) return kind.is_machine_gun ? 100 * C : 50 * C + 10;
  return kind.is_rocket_launcher ? 1 : C;
}

int gun_damage_for(const GunKind& kind, int D, int level_no) {
  if (level_no == 0) level_no = 1;
  // Tested before the kind, so the early missions override each damage formula below.
  if (level_no == 1 || level_no == 2) return k_early_mission_damage;
  if (kind.automatic()) return kind.is_machine_gun ? 20 * D + 20 : 60 * D + 20;
  return 100 * D;
}

float zoom_threshold_for(int Z) { return 5.f * static_cast<float>(Z) + 20.f; }

// At zoom level 5 the reach is 45, so a full dial gives 45 - 45 = 0, raised to 2.5.
float scoped_field_of_view(float h, float zoom_threshold) {
  return std::max(kMinScopedFov, k_unzoomed_fov - h * zoom_threshold);
}

float full_zoom_magnification(const GunKind& kind, int Z) {
  const float h = kind.automatic() ? kAutomaticDial : 1.f;
  // The cap at 45 keeps the magnification at 1 or more even when a negative level makes the reach
  // negative.
  const float fov = std::min(k_unzoomed_fov, scoped_field_of_view(h, zoom_threshold_for(Z)));
  constexpr float kHalfDeg2Rad = 3.14159265f / 360.f;
  // For a non-automatic gun at level 3 the view is 45 - 35 = 10 degrees, and tan(22.5) / tan(5) is
  // about 4.7.
  return std::tan(k_unzoomed_fov * kHalfDeg2Rad) / std::tan(fov * kHalfDeg2Rad);
}

int rocket_reserve_for(int C, int rocket_count) { return C + rocket_count; }
