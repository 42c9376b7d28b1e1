// The HUD's health display, the reward formula, first completions, the level
// after the last one and the star total.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mission/mission_rules.h"
#include "platform/random.h"

using namespace mission_rules;

// One number holds both health and armour: damage counts down from 100, and a negative value is
// armour on top of full health. So 40 leaves 60 and a bar of 0.6, -25 shows 100 with a shield of
// 25, and 130 stops at 0. In the last row 100 - damage would overflow an int, and the shield stops
// at 1000000000.
TEST(HealthDisplay, DamageArmourAndDeath) {
  struct Case {
    int damage, health, shield;
    bool armour;
    float fill;
  } cases[] = {
      {0, 100, 0, false, 1.f},
      {-25, 100, 25, true, 1.f},
      {130, 0, 0, false, 0.f},
      {40, 60, 0, false, 0.6f},
      {100, 0, 0, false, 0.f},
      {99, 1, 0, false, 0.01f},
      {-2147483647, 100, 1000000000, true, 1.f},
  };
  for (const Case& c : cases) {
    HealthShown s = health_display(c.damage);
    EXPECT_EQ(s.health, c.health) << c.damage;
    EXPECT_EQ(s.shield, c.shield) << c.damage;
    EXPECT_EQ(s.armour_shown, c.armour) << c.damage;
    EXPECT_FLOAT_EQ(s.fill, c.fill) << c.damage;
  }
}

TEST(Rewards, FirstCompletionOfLevelThreeDoublesAndUnlocks) {
  // 4 soldiers, 1 humvee, 1 helicopter, 2 head shots, for every per-soldier amount.
  for (int r = kSoldierRewardMin; r <= kSoldierRewardMax; ++r) {
    // The arguments are the level played, the highest level unlocked, the reward for kills and the
    // number of head shots.
    Completion c = complete_level(3, 3, kill_reward({4, 1, 1}, r), 2);
    EXPECT_TRUE(c.first_completion);
    EXPECT_EQ(c.reward, (5 + 4 * r + 10) * 2 + 10);
    EXPECT_EQ(c.levels_unlocked, 4);
    EXPECT_EQ(c.air_strikes_added, 0);
  }
  // With 10 a soldier: 40 for four, 15 for the two vehicles, doubled to 110, then 5 for each of
  // two head shots, which are not doubled: 120. With 24 it is (96 + 15) * 2 + 10 = 232.
  EXPECT_EQ(complete_level(3, 3, kill_reward({4, 1, 1}, 10), 2).reward, 120);
  EXPECT_EQ(complete_level(3, 3, kill_reward({4, 1, 1}, 24), 2).reward, 232);
}

TEST(Rewards, ReplayPaysUndoubledAndKeepsProgress) {
  // Level 2 lies below the unlocked 5, so the 3 * 12 = 36 stays undoubled and one head shot adds
  // 5.
  Completion c = complete_level(2, 5, kill_reward({3, 0, 0}, 12), 1);
  EXPECT_FALSE(c.first_completion);
  EXPECT_EQ(c.reward, 36 + 5);
  EXPECT_EQ(c.levels_unlocked, 5);
}

// The unlocked count decides, not the level played: level 9 grants nothing once ten are unlocked,
// while level 12 with nine unlocked does.
TEST(Rewards, OnlyTheNinthUnlockGrantsAirStrikes) {
  EXPECT_EQ(complete_level(9, 9, 10, 0).air_strikes_added, 3);
  EXPECT_EQ(complete_level(9, 9, 10, 0).levels_unlocked, 10);
  EXPECT_EQ(complete_level(9, 10, 10, 0).air_strikes_added, 0);  // a replay
  EXPECT_EQ(complete_level(8, 8, 10, 0).air_strikes_added, 0);
  EXPECT_EQ(complete_level(10, 10, 10, 0).air_strikes_added, 0);
  // A level beyond the unlocked one (chosen by "next" from a random replay)
  // still counts as the newest: it unlocks one more.
  EXPECT_EQ(complete_level(12, 9, 10, 0).air_strikes_added, 3);
}

TEST(Rewards, SoldierAmountCoversItsRange) {
  eng::Random r;
  r.seed(7);
  std::set<int> seen;
  // The fixed seed gives the same draws on each run. A set as large as the range, with both ends
  // in it, means that no amount in between was missed.
  for (int i = 0; i < 2000; ++i) seen.insert(draw_soldier_reward(r));
  EXPECT_EQ(*seen.begin(), kSoldierRewardMin);
  EXPECT_EQ(*seen.rbegin(), kSoldierRewardMax);
  EXPECT_EQ(seen.size(), size_t(kSoldierRewardMax - kSoldierRewardMin + 1));
}

TEST(Levels, NextAfterTheLastReplaysTenToNineteen) {
  eng::Random r;
  r.seed(3);
  EXPECT_EQ(level_after(1, r), 2);
  EXPECT_EQ(level_after(19, r), 20);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) seen.insert(level_after(20, r));
  EXPECT_EQ(*seen.begin(), 10);
  EXPECT_EQ(*seen.rbegin(), 19);
  // Ten different values from 10 to 19 leave no gap, and level 20 does not follow itself.
  EXPECT_EQ(seen.size(), 10u);
}

TEST(Stars, CountsPositionsOneToThirtyOnly) {
  std::string zeros(kStarsLength, '0');
  EXPECT_EQ(total_stars(zeros, zeros, zeros), 0);
  std::string s = zeros;
  s[0] = '9';  // not counted
  s[1] = '3';
  s[30] = '2';
  s[31] = '9';  // not counted
  s[60] = '9';
  // The 3 at position 1 and the 2 at position 30 make 5; the nines at 0, 31 and 60 add nothing.
  EXPECT_EQ(stars_in(s), 5);
  s[5] = 'x';  // a non-digit counts -1
  // Position 5 held a 0, so the x takes the sum from 5 to 4, and two such strings make 8 below.
  EXPECT_EQ(stars_in(s), 4);
  EXPECT_EQ(total_stars(s, s, zeros), 8);
  EXPECT_EQ(stars_in(""), 0);
  // A short string is read up to its end: three threes after the skipped first character.
  EXPECT_EQ(stars_in("0333"), 9);
}
