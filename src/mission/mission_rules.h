// mission_rules.h - the number rules of the HUD and of the mission results.
//
// Plain functions, so that the HUD (InGameGUI), the value displays and the
// tests share one statement of each rule:
//   - what the health and armour read for an amount of damage taken;
//   - the coin reward of a mission's kills, and what a first completion of
//     the newest level adds (double reward, next level unlocked, air strikes
//     at the tenth level);
//   - which level "next" leads to after the last made level;
//   - the total of the stored star strings.
#pragma once

#include <string_view>

namespace eng {
class Random;
}

namespace mission_rules {

// ---------------------------------------------------------------- health

// What the HUD shows for the player's accumulated damage (100 - damage is
// the health; negative damage is armour above full health).
struct HealthShown {
  int health = 100;  // 0..100, shown in the health label
  int shield = 0;    // armour above 100, shown only when armour_shown
  bool armour_shown = false;
  float fill = 1;  // the health image's fill, 0..1
};
HealthShown health_display(int overall_damage);

// ---------------------------------------------------------------- rewards

// Coins a kill of each kind earns: a humvee 5, a helicopter 10, a soldier a
// per-mission amount drawn from kSoldierRewardMin..kSoldierRewardMax.
inline constexpr int kHumveeReward = 5;
inline constexpr int kHeliReward = 10;
inline constexpr int kSoldierRewardMin = 10;
inline constexpr int kSoldierRewardMax = 24;  // inclusive
inline constexpr int kHeadShotReward = 5;
// The level whose first completion also grants kUnlockAirStrikes air strikes
// (its completion unlocks level kUnlockAirStrikesAt + 1).
inline constexpr int kUnlockAirStrikesAt = 9;
inline constexpr int kUnlockAirStrikes = 3;

struct Kills {
  int soldiers = 0;
  int humvees = 0;
  int helis = 0;
};
// humvees x 5 + soldiers x per_soldier + helicopters x 10.
int kill_reward(const Kills& k, int per_soldier);
// One uniform draw of the per-soldier amount.
int draw_soldier_reward(eng::Random& r);

// The outcome of a won mission for the stored progress.
struct Completion {
  bool first_completion = false;  // the newest unlocked level was won
  int reward = 0;                 // coins to add to "total_coins"
  int levels_unlocked = 0;        // the new "levels_unlocked"
  int air_strikes_added = 0;      // to add to "air_strike_count"
};
// A win of `level_no` with `levels_unlocked` stored: a first completion
// (level_no >= levels_unlocked) doubles the kill reward and unlocks the next
// level; head shots add 5 each, never doubled.
Completion complete_level(int level_no, int levels_unlocked, int kill_reward, int head_shots);

// ---------------------------------------------------------------- levels

// The highest made level; "next" beyond it goes back to a random level.
inline constexpr int kLastLevel = 20;
inline constexpr int kReplayFirst = 10;
inline constexpr int kReplayLast = 19;  // inclusive
// The level that "next" after `level_no` plays.
int level_after(int level_no, eng::Random& r);

// ---------------------------------------------------------------- stars

// Each stored star string holds one digit per level; positions 1..30 count,
// position 0 and 31..60 are kept but not counted, and a character that is no
// digit counts as -1. A string shorter than 31 characters counts what it has.
inline constexpr int kStarsLength = 61;
int stars_in(std::string_view s);
int total_stars(std::string_view s1, std::string_view s2, std::string_view s3);

}  // namespace mission_rules
