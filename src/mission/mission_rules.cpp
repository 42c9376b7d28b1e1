// mission_rules.cpp
#include "mission/mission_rules.h"

#include <algorithm>

#include "platform/random.h"

namespace mission_rules {

// Damage of -50 gives health 100, shield 50 and a full bar; damage of 130 gives health 0 and an
// empty bar.
HealthShown health_display(int overall_damage) {
  HealthShown s;
  // Widened so that an absurd stored damage cannot overflow.
  long long health = 100LL - overall_damage;
  s.fill = std::clamp(float(health) / 100.f, 0.f, 1.f);
  if (health > 100) {
    s.shield = int(std::min<long long>(health - 100, 1'000'000'000));
    s.armour_shown = true;
    health = 100;
  }
  s.health = int(std::max<long long>(health, 0));
  return s;
}

int kill_reward(const Kills& k, int per_soldier) {
  return k.humvees * kHumveeReward + k.soldiers * per_soldier + k.helis * kHeliReward;
}

int draw_soldier_reward(eng::Random& r) {
  // The upper bound of range is exclusive, hence the + 1.
  return r.range(kSoldierRewardMin, kSoldierRewardMax + 1);
}

Completion complete_level(int level_no, int levels_unlocked, int kill_reward, int head_shots) {
  Completion c;
  c.reward = kill_reward;
  c.levels_unlocked = levels_unlocked;
  // The unlock moves one step from the stored value, not from the level played: winning level 7
  // with 5 stored opens 6.
  if (level_no >= levels_unlocked) {
    c.first_completion = true;
    c.reward *= 2;
    if (levels_unlocked == kUnlockAirStrikesAt) c.air_strikes_added = kUnlockAirStrikes;
    c.levels_unlocked = levels_unlocked + 1;
  }
  // Added after the doubling, so head shots pay the same on a replay.
  c.reward += head_shots * kHeadShotReward;
  return c;
}

int level_after(int level_no, eng::Random& r) {
  int next = level_no + 1;
  // After level 20 the draw gives 10 to 19.
  if (next > kLastLevel) next = r.range(kReplayFirst, kReplayLast + 1);
  return next;
}

int stars_in(std::string_view s) {
  int sum = 0;
  // Starts at 1 to skip position 0: "512" sums to 3, and "5a2" to -1 + 2 = 1.
  for (size_t i = 1; i <= 30 && i < s.size(); ++i) {
    char ch = s[i];
    sum += (ch >= '0' && ch <= '9') ? ch - '0' : -1;
  }
  return sum;
}

int total_stars(std::string_view s1, std::string_view s2, std::string_view s3) {
  return stars_in(s1) + stars_in(s2) + stars_in(s3);
}

}  // namespace mission_rules
