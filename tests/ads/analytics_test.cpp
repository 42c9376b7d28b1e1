// Analytics: the journal file, and the level start, failure and completion
// events with their stored counters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/level_complete_analytics.h"
#include "ads/level_fail_analytics.h"
#include "ads/level_start_analytics.h"
#include "ads_fixture.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

namespace {

using adstest::AdsWorld;

TEST(AnalyticsJournal, EventsAreJsonLinesBesideTheSettings) {
  adstest::TempFolder t("sniper_analytics");
  {
    // The journal is written in the settings file's folder, so a real path is given in place of
    // the default in-memory settings. The inner block ends the world before the file is read, so
    // that what it wrote is complete on disk.
    AdsWorld a(false, (t.dir / "settings.db").string());
    a.analytics().custom_event("NG_Level_Start", {{"level_number", 3}});
    // The quotes and the line break in the name have to be escaped in the journal. Written raw,
    // the break would split one event over two lines and the parser would throw on the first half.
    a.analytics().custom_event("odd \"name\"\n", {{"text", std::string("a,b")}, {"x", 1.5}});
  }
  std::ifstream in(t.dir / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "NG_Level_Start");
  EXPECT_EQ(lines[0]["params"]["level_number"], 3);
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[1]["event"], "odd \"name\"\n");
  EXPECT_EQ(lines[1]["params"]["text"], "a,b");
}

TEST(AnalyticsJournal, AnUnwritableJournalIsReportedOnceAndEventsStayInMemory) {
  eng::logging::set_stderr_enabled(false);
  eng::logging::clear_capture();
  // The service is made directly with a path whose folder does not exist, so opening the journal
  // fails without a world or settings around it.
  AnalyticsService s("/nonexistent-folder/analytics.jsonl");
  s.custom_event("a", {{"n", 1}});
  s.custom_event("b", {{"n", 2}});
  int lines = 0;
  // Two events were sent, so a service that reported each failed write would give two such lines
  // here.
  for (const auto& l : eng::logging::captured())
    lines += l.text.find("ANALYTICS: cannot write the journal") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(s.count("a") + s.count("b"), 2);
}

// A mission-scene object carrying one of the level behaviours, made at `level`.
template <class T>
void run_level_behaviour(AdsWorld& a, int level) {
  // The level is set first, so it is in place whenever the new behaviour reads it; the frame then
  // gives the behaviour's start-up code time to run.
  GameManager::level_no = level;
  a->create_object("panel")->add_component<T>();
  a.g.frames(1);
}

struct LevelEvents : ::testing::Test {
  AdsWorld a;
  std::string prefix;
  void SetUp() override {
    prefix = a.obj->get_component<Get_Data_From_Server>()->account_name_is;
    ASSERT_FALSE(prefix.empty()) << "the account table gives a short code";
    // The counters start at 1 and not 0, because a stored number is the one the next event will
    // carry: three failures send 1, 2 and 3 and leave 4. Only levels 1 to 5 get a failure counter.
    for (int n = 1; n <= 5; ++n) a->settings().set_int(keys::level_fail_count(n), 1);
    a->settings().set_int(keys::level_start_count, 1);
  }
  // Collects one integer parameter from all events of this name, in the order sent; an empty
  // result means that no such event was sent.
  std::vector<int> values(const std::string& event, const char* param) {
    std::vector<int> out;
    for (const auto& e : a.analytics().events())
      if (e.name == prefix + event) out.push_back(e.int_param(param));
    return out;
  }
};

TEST_F(LevelEvents, EachLevelsFirstStartIsReportedOnceInOrder) {
  // A start is reported when the level equals the stored counter, which then goes up by one. Level
  // 1 makes it 2, level 2 makes it 3, level 4 does not match 3, and level 3 makes it 4, the value
  // checked below.
  for (int level : {1, 1, 2, 4, 3, 0}) run_level_behaviour<level_Start_analytics>(a, level);
  // 1; replay of 1: nothing; 2; 4 skipped ahead: nothing; 3; 0 is raised to 1: nothing.
  EXPECT_EQ(values("_Level_Start", "level_number"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->settings().get_int(keys::level_start_count), 4);
  // The raise from 0 to 1 is written back to the shared level number and not just used for the
  // event.
  EXPECT_EQ(GameManager::level_no, 1);
}

TEST_F(LevelEvents, FailuresOfTheFirstFiveLevelsAreCounted) {
  for (int i = 0; i < 3; ++i) run_level_behaviour<Level_Fail_Analytics>(a, 3);
  run_level_behaviour<Level_Fail_Analytics>(a, 6);
  EXPECT_EQ(values("_Level_no_3", "_Fail_count_is"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->settings().get_int(keys::level_fail_count(3)), 4);
  EXPECT_TRUE(values("_Level_no_6", "_Fail_count_is").empty());
  // Level 6 lies outside the counted five, so not even a counter key may be left behind for it.
  EXPECT_FALSE(a->settings().has_key(keys::level_fail_count(6)));
}

TEST_F(LevelEvents, OnlyTheNewestLevelsCompletionIsReported) {
  // With 4 stored as unlocked, level 4 is the newest one, and finishing level 3 again sends
  // nothing.
  a->settings().set_int(keys::levels_unlocked, 4);
  run_level_behaviour<level_complete_analytics>(a, 3);  // a replay
  run_level_behaviour<level_complete_analytics>(a, 4);
  EXPECT_EQ(values("_Level_Complete", "level_number"), (std::vector<int>{4}));
}

TEST_F(LevelEvents, WithoutTheDataStoreNothingIsSentOrCounted) {
  // Destroying the whole ads object takes its Get_Data_From_Server with it, the component that
  // holds the account prefix.
  a->destroy(a.obj);
  a.g.frames(1);
  run_level_behaviour<level_Start_analytics>(a, 1);
  run_level_behaviour<Level_Fail_Analytics>(a, 2);
  run_level_behaviour<level_complete_analytics>(a, 9);
  // The method is called by hand before a frame has run for the new object, so it must cope with
  // the missing store by itself and not lean on a check made at start-up.
  a->create_object("late")->add_component<level_complete_analytics>()->push_level_complete_data(9);
  EXPECT_TRUE(a.analytics().events().empty());
  EXPECT_EQ(a->settings().get_int(keys::level_start_count), 1);
  EXPECT_EQ(a->settings().get_int(keys::level_fail_count(2)), 1);
}

}  // namespace
