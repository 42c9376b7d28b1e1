// The wave soldier: its waypoint loop, level 1's standing soldiers, facing
// the player, the escape and its one-time loss report, slow motion.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/enemy_attacking_1.h"
#include "platform/animation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// Spawn point with two waypoints; an escape point far to the side.
const char* kLoop = R"(,
  {"name": "spawn", "position": [0, 0, 0], "children": [
    {"name": "w1", "position": [0, 0, 4]}, {"name": "w2", "position": [4, 0, 4]}]},
  {"name": "escape", "position": [-9, 0, 0]})";

// Builds one soldier as a fragment with a leading comma, so calls can be chained onto kLoop or
// onto each other. The height is written as 0, so at.y is ignored.
std::string walker(const std::string& name, eng::Vec3 at) {
  return R"(, {"name": ")" + name + R"(", "tag": "enemy_soldier", "position": [)" +
         std::to_string(at.x) + ",0," + std::to_string(at.z) +
         R"(], "components": [{"type": "Animator", "controller": "soldier_wave"},
         {"type": "enemy_attacking_1"}]})";
}

struct Walker : ::testing::Test, Field {
  enemy_attacking_1* a(const char* name = "s") { return find<enemy_attacking_1>(name); }
  // The spawn point goes in at index 0, ahead of its two children, so w1 has index 1 and w2 has
  // index 2. The scene must be loaded first, since the points are looked up by path.
  void give_loop(const char* name = "s") {
    a(name)->SaveNextPosition({w.find("spawn"), w.find("spawn/w1"), w.find("spawn/w2")});
  }
  GameManager* manager() { return w.find_object_of_type<GameManager>(); }
};

TEST_F(Walker, TheLoopVisitsEachWaypointInTurnStartingAfterTheSpawnPoint) {
  load(std::string(kLoop) + walker("s", {}));
  give_loop();
  std::vector<int> order;
  for (int i = 0; i < 60 * 12; ++i) {
    frames(1);
    // An index is stored only while the soldier walks and only when it differs from the last one
    // stored. Without the second condition a single leg would fill the list with one entry per
    // frame.
    if (a()->can_walk && (order.empty() || order.back() != a()->waypoint_index))
      order.push_back(a()->waypoint_index);
  }
  // This has to stop the test on failure, because the next line reads four entries from the start
  // of the vector.
  ASSERT_GE(order.size(), 4u);
  // The route is w1, w2, back to the spawn point at index 0, then w1 again, which shows that the
  // index wraps round.
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_TRUE(find<eng::Animator>("s")->get_bool("run"));
}

TEST_F(Walker, OnLevelOneTheSoldierStandsWithTutSetAndNeverWalks) {
  // The level is set before the load, so the soldier already finds level 1 when it starts. It is
  // given the same loop as a walking soldier, so standing still does not come from a lack of
  // waypoints.
  GameManager::level_no = 1;
  load(std::string(kLoop) + walker("s", {}));
  give_loop();
  seconds(5);
  EXPECT_TRUE(find<eng::Animator>("s")->get_bool("tut"));
  EXPECT_FALSE(a()->can_walk);
  EXPECT_EQ(w.find("s")->position(), (eng::Vec3{}));
}

TEST_F(Walker, AStandingSoldierTurnsToFaceThePlayer) {
  load(walker("s", {}));
  // The soldier begins by looking along +x, a quarter turn away from the player, so the final
  // direction can only come from turning.
  w.find("s")->set_euler_angles({0, 90, 0});
  seconds(3);
  eng::Vec3 f = w.find("s")->forward();
  EXPECT_NEAR(f.z, -1, 0.01f);  // the player is at z = -40
}

TEST_F(Walker, TheFirstSoldierToEscapeLosesTheMissionOnceAndOnlyOnce) {
  load(std::string(kLoop) + walker("s", {-1, 0, 0}) + walker("t", {-2, 0, 0}));
  a("s")->StartEscaping(w.find("escape"));
  a("t")->StartEscaping(w.find("escape"));
  EXPECT_TRUE(a("s")->iam_escaping);
  EXPECT_FLOAT_EQ(a("s")->speed, 6);
  seconds(2.2f);  // 3 units per second: "t", 7 away, arrives at 2.33 s and "s" at 2.67 s
  EXPECT_FALSE(enemy_attacking_1::escaped);
  // That makes 2.8 s in all, past both arrivals, so a second report by "s" would have had time to
  // show.
  seconds(0.6f);
  EXPECT_TRUE(enemy_attacking_1::escaped);
  EXPECT_FALSE(a("t")->can_run);
  EXPECT_FALSE(a("s")->can_run);
  EXPECT_FALSE(manager()->is_game_status);
  // One report only: its end step has run and none other is pending.
  EXPECT_TRUE(manager()->game_end_called);
  EXPECT_FALSE(manager()->is_invoking("call_game_end"));
  seconds(0.5f);
  EXPECT_TRUE(gui()->is_game_ended);
  EXPECT_FALSE(gui()->game_status);
}

TEST_F(Walker, AnAlertedSoldierKilledOnTheWayLosesNothing) {
  load(std::string(kLoop) + walker("s", {}));
  a()->StartEscaping(w.find("escape"));
  seconds(1);
  // The tag alone is changed, with no damage sent. After one second at 3 units per second the
  // soldier has covered about 3 of the 9 units to the escape point.
  w.find("s")->set_tag("dead_soldier");
  // Five more seconds are well beyond the two that the rest of the way would take, so an escape
  // that still went through would be seen.
  seconds(5);
  EXPECT_FALSE(enemy_attacking_1::escaped);
  EXPECT_FALSE(manager()->game_end_called);
}

TEST_F(Walker, SlowMotionDividesAndRestoresSpeedAndAnimation) {
  load(walker("s", {}));
  frames(1);
  auto* anim = find<eng::Animator>("s");
  a()->SlowMeDown();
  // Slow motion divides by ten: 5 becomes 0.5 for the movement, and 1 becomes 0.1 for the
  // animation.
  EXPECT_FLOAT_EQ(a()->speed, 0.5f);
  EXPECT_FLOAT_EQ(anim->speed, 0.1f);
  a()->BackMeUp();
  EXPECT_FLOAT_EQ(a()->speed, 5);
  EXPECT_FLOAT_EQ(anim->speed, 1);
}

TEST_F(Walker, AfterTheSlowMotionEverySoldierMovesAtHisOwnSpeed) {
  // Each row is slowed at a different moment relative to the start of its escape. The running
  // speed of 6 has to appear as 0.6 even when the escape begins during slow motion, and the
  // restore must then give 6 and not the walking speed of 5.
  struct Case {
    const char* name;
    bool escape_before, escape_during;
    float slowed, after;
  } cases[] = {{"walking", false, false, 0.5f, 5},
               {"escaping_before", true, false, 0.6f, 6},
               {"escaping_during", false, true, 0.6f, 6}};
  load(std::string(kLoop) + walker("walking", {0, 0, 0}) + walker("escaping_before", {1, 0, 0}) +
       walker("escaping_during", {2, 0, 0}));
  frames(1);
  for (const Case& c : cases)
    if (c.escape_before) a(c.name)->StartEscaping(w.find("escape"));
  // The order of these loops matters: early escapes first, then slow motion for everyone, then the
  // late escape, and only after that the check of the slowed speeds.
  for (const Case& c : cases) a(c.name)->SlowMeDown();
  for (const Case& c : cases)
    if (c.escape_during) a(c.name)->StartEscaping(w.find("escape"));
  for (const Case& c : cases) EXPECT_FLOAT_EQ(a(c.name)->speed, c.slowed) << c.name;
  for (const Case& c : cases) {
    a(c.name)->BackMeUp();
    a(c.name)->BackMeUp();  // a second restore changes nothing
    EXPECT_FLOAT_EQ(a(c.name)->speed, c.after) << c.name;
    EXPECT_FLOAT_EQ(find<eng::Animator>(c.name)->speed, 1) << c.name;
  }
}

}  // namespace
