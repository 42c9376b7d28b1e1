// weapon_stats.h - gameplay values of a gun from its upgrade levels.
//
// The gun computes these once, before its first frame, from the levels that
// game_data holds (C clip size, D damage, Z zoom):
//
//   kind                                  bullets per load   damage per hit
//   automatic (SemiAuto and InfinityAmmo),
//     machine gun                         100 C              20 D + 20
//   automatic, not machine gun            50 C + 10          60 D + 20
//   any other weapon (sniper rifles)      C                  100 D
//     rocket launcher                     1                  100 D
//
// Every gun reaches 5 Z + 20 degrees of zoom: zoomed, the view is 45 degrees
// less that reach times the dial's fraction (automatic weapons zoom by a fixed
// sliver of it), and never narrower than kMinScopedFov (zoom level 5 would
// otherwise close the view altogether). On missions 1 and 2 every hit deals
// 150, whatever the weapon and level. Levels are used as stored, so a bad
// stored level gives a value outside the usual range, never a fault.
#pragma once

// The kind flags of a gun.
struct GunKind {
  bool SemiAuto = false;      // holds fire
  bool InfinityAmmo = true;   // reloads never use up the reserve
  bool is_machine_gun = false;
  bool is_rocket_launcher = false;

  bool automatic() const { return SemiAuto && InfinityAmmo; }
};

// The dial's fraction an automatic weapon zooms by, whatever the dial shows.
inline constexpr float kAutomaticDial = 0.01f;
// The narrowest zoomed view, in degrees.
inline constexpr float kMinScopedFov = 2.5f;

// Bullets per load (`clip_size_bullets`) at clip-size level C.
int clip_size_bullets_for(const GunKind& kind, int C);
// Damage per hit (`gun_damage`) at damage level D on mission `level_no`
// (0, not set, counts as mission 1).
int gun_damage_for(const GunKind& kind, int D, int level_no);
// Zoom reach (`zoom_threshold`) at zoom level Z, in degrees.
float zoom_threshold_for(int Z);
// Scoped field of view in degrees at zoom fraction h (0..1 of the zoom control).
float scoped_field_of_view(float h, float zoom_threshold);
// How many times the zoomed view magnifies the unzoomed 45 degrees at zoom
// level Z with the dial turned all the way (1 or more).
float full_zoom_magnification(const GunKind& kind, int Z);
// The rocket launcher's reserve: its clip-size level plus the stored rockets.
int rocket_reserve_for(int C, int rocket_count);
