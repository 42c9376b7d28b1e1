// The campaign as a player lives it, for one seed: the bot starts the game on
// a fresh save, goes through the menus to each level in order, shops with
// the coins it earned and plays with a person's limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "app/bot.h"

namespace fs = std::filesystem;

// The campaign's goals below were tuned on the numbers the default build
// (GCC and libstdc++ on x86-64) plays. Elsewhere the same seed plays another
// game: on arm64 glibc's float atan2f, asinf, acosf and tanf round some last
// bits otherwise, and so may the libraries Debian compiles there with fused
// multiply-adds (Bullet); the clang/libc++ build's campaign drifts apart at
// its fourth level (tools/test-clang.sh compares the two). There the rules of
// the campaign are checked and the goals only reported.
#if defined(__x86_64__) && defined(__GLIBCXX__)
constexpr bool kTunedNumbers = true;
#else
constexpr bool kTunedNumbers = false;
#endif

TEST(Campaign, PlaysTheLevelsInOrderOnOneSaveAndPaysOnlyWithCoinsItEarned) {
  fs::path dir = fs::temp_directory_path() / ("sniper_campaign_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.bot = o.campaign = true;
  o.seed = 1;
  o.data_dir = dir.string();
  std::ostringstream out;
  nlohmann::json tries = app::play_campaign(o, out);
  fs::remove_all(dir);
  ASSERT_TRUE(tries.is_array());
  ASSERT_GE(tries.size(), 2u);

  // Level 1 (with its lessons) and level 2 fall at the first try, then the
  // levels follow in order: a lost level is played again, three times at most.
  EXPECT_EQ(tries[0]["level"], 1);
  if (kTunedNumbers) {
    EXPECT_EQ(tries[0]["outcome"], "won");
    EXPECT_EQ(tries[1]["level"], 2);
    EXPECT_EQ(tries[1]["outcome"], "won");
  }
  int level = 1, attempt = 0, coins = -1;
  bool bought = false;
  for (const auto& t : tries) {
    SCOPED_TRACE(t.dump());
    if (t["level"] != level) {
      EXPECT_EQ(t["level"], level + 1);
      level = t["level"];
      attempt = 0;
    }
    EXPECT_EQ(t["try"], ++attempt);
    EXPECT_LE(attempt, 3);
    // A won mission pays, a lost one does not; the coins carried from one
    // try to the next are all the bot spends.
    if (t["outcome"] == "won") {
      EXPECT_GT(t["coins_earned"], 0);
    } else {
      EXPECT_EQ(t["coins_earned"], 0);
    }
    int spent = t["coins_spent"], earned = t["coins_earned"], left = t["coins"];
    int videos = t["coins_from_videos"];
    if (coins >= 0) {
      EXPECT_EQ(coins + videos - spent + earned, left);
    }
    EXPECT_GE(left, 0);
    coins = left;
    bought = bought || !t["purchases"].empty();
    // Every fall of the health counts (a medic kit may fill it up again).
    EXPECT_GE(t["damage_taken"], 100 - t["health"].get<int>());
    EXPECT_GT(t["mission_time"], 0);
  }
  EXPECT_TRUE(bought) << "the bot buys through the weapon screen and the store";

  nlohmann::json s = app::campaign_summary(tries);
  SCOPED_TRACE(s.dump());
  // The table: a header row and one row per try.
  std::string text = out.str();
  EXPECT_NE(text.find("| level | try | outcome |"), std::string::npos);
  size_t rows = 0;
  for (size_t at = text.find("\n| "); at != std::string::npos; at = text.find("\n| ", at + 1))
    ++rows;
  EXPECT_EQ(rows, tries.size() + 1);  // the separator row starts with "|-"
  if (!kTunedNumbers) {
    std::cout << "campaign goals not checked on this machine's numbers: " << s.dump() << "\n";
    return;
  }
  // The campaign's goals: every level won within three tries; missions of one
  // to three minutes (a won one never under 45 s); damage taken rising with
  // the level, a try lost somewhere in the second half; two weapons bought
  // beyond the first rifle, items used and no more than a quarter of the
  // coins left unspent.
  EXPECT_EQ(s["levels_won"], 20);
  EXPECT_GE(s["median_time"], 60);
  EXPECT_LE(s["median_time"], 180);
  bool lost_late = false;
  for (const auto& t : tries) {
    if (t["outcome"] == "won") {
      EXPECT_GE(t["mission_time"], 45) << t.dump();
    }
    lost_late = lost_late || (t["level"] >= 11 && t["outcome"] != "won");
  }
  EXPECT_TRUE(lost_late);
  EXPECT_GE(s["damage_rho"], 0.6);
  EXPECT_GE(s["weapons_bought"].size(), 2u);
  EXPECT_GT(s["medic_kits_used"].get<int>() + s["air_strikes_used"].get<int>(), 0);
  EXPECT_GT(s["coins_from_videos"], 0);
  EXPECT_LE(s["unspent_share"], 0.25);
}
