// The route patrollers: route steps, idles, alarms, hits and the hand-over,
// and what differs between the members of the family.
#include <gtest/gtest.h>

#include "enemies/array_class_of_trans.h"
#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_attacking_tower.h"
#include "enemies/enemy_damage.h"
#include "enemies/enemy_movement2.h"
#include "enemies/enemy_movement_tower.h"
#include "enemies/enemy_movement_tower_island.h"
#include "enemies/enemy_movement_wave.h"
#include "platform/animation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// Route 0 has one point 10 units ahead; route 1 two points.
const char* kRoutes = R"(,
  {"name": "a", "position": [0, 0, 10]}, {"name": "b", "position": [10, 0, 10]},
  {"name": "route0", "components": [{"type": "class_of_trans", "trasn": [{"ref": "a"}]}]},
  {"name": "route1", "components": [{"type": "class_of_trans", "trasn": [{"ref": "a"}, {"ref": "b"}]}]},
  {"name": "dest_wand", "tag": "dest_wand", "components": [{"type": "array_class_of_trans",
    "class_of_trans_array": [{"ref": "route0"}, {"ref": "route1"}]}]})";

// A soldier with movement `kind` (and its fields), both attack behaviours disabled.
std::string soldier(const std::string& kind, const std::string& fields = R"("my_spawn_id_is": 0)",
                    const std::string& name = "s") {
  // With both attack behaviours off at the start, a test can tell a hand-over by which of them has
  // become enabled. The leading comma joins the text to the object list of Field::load.
  return R"(, {"name": ")" + name + R"(", "tag": "enemy_soldier", "components": [
    {"type": "Animator", "controller": "soldier_wave"}, {"type": "enemy_damage"},
    {"type": ")" +
         kind + R"(", )" + fields + R"(},
    {"type": "enemy_attacking_1", "enabled": false},
    {"type": "enemy_attacking_tower", "enabled": false}]})";
}

struct Patrol : ::testing::Test, Field {
  eng::SceneObject* s() { return w.find("s", true); }
  route_patroller* mover() { return s()->get_component<route_patroller>(); }
  eng::Animator* anim() { return s()->get_component<eng::Animator>(); }
  // A hand-over has two halves, the patroller going off and the walker coming on. Checking only
  // one would miss a soldier driven by both or by neither.
  bool handed_to_walker() {
    return !mover()->enabled() && s()->get_component<enemy_attacking_1>()->enabled();
  }
  // Runs until the patroller stands in its idle at a route point.
  void until_idle(int max_frames = 300) {
    // The state name alone is not enough: the moving flag must be off too. The default limit of
    // 300 frames is 5 seconds.
    for (int i = 0; i < max_frames &&
                    !(mover()->current_state_name == "idle_state" && !mover()->is_normal_moving);
         ++i)
      frames(1);
    // A failing ASSERT returns from this helper only; the calling test goes on.
    ASSERT_FALSE(mover()->is_normal_moving);
  }
};

TEST_F(Patrol, AOnePointRouteIsWalkedOnceThenEveryStepSelectsTheSamePoint) {
  load(std::string(kRoutes) + soldier("enemy_movement2"));
  frames(1);
  EXPECT_EQ(mover()->switcher, -1);  // the first step waits 0.01-0.3 s
  // Longer than the longest first wait of 0.3 seconds.
  seconds(0.35f);
  EXPECT_EQ(mover()->switcher, 0);
  EXPECT_TRUE(mover()->is_normal_moving);
  EXPECT_FLOAT_EQ(anim()->get_float("mover_speed"), 0.2f);
  until_idle();
  EXPECT_LT(eng::distance(s()->position(), {0, 0, 10}), 0.2f);
  EXPECT_FLOAT_EQ(anim()->get_float("mover_speed"), 0.1f);
  float idle = anim()->get_float("rand_idle");
  EXPECT_TRUE(idle == 0 || idle == 1 || idle == 2);
  // After the last point the step goes back to 0, which on this route is the point he stands on,
  // so two further idles must leave him in place.
  for (int round = 0; round < 2; ++round) {
    seconds(1.7f);  // the idle ends: the next step is point 0 again, and a new idle
    EXPECT_EQ(mover()->switcher, 0);
    EXPECT_LT(eng::distance(s()->position(), {0, 0, 10}), 0.2f);
  }
}

TEST_F(Patrol, RouteStepsLoopOverTheRoute) {
  // Route 1 is used because its two points make each step visible as a change of switcher.
  load(std::string(kRoutes) + soldier("enemy_movement2", R"("my_spawn_id_is": 1)"));
  std::vector<int> seen;
  for (int i = 0; i < 60 * 12; ++i) {
    frames(1);
    // Only changes are stored. The list begins with -1, the value before the first step.
    if (seen.empty() || seen.back() != mover()->switcher) seen.push_back(mover()->switcher);
  }
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{-1, 0, 1, 0, 1}));
}

TEST_F(Patrol, WithoutARouteForItsSpawnIdTheSoldierStaysWhereItIs) {
  // The container holds routes 0 and 1, so these are the ids just below and just above the range.
  for (int id : {-1, 2}) {
    Field f;
    f.load(std::string(kRoutes) +
           soldier("enemy_movement2", R"("my_spawn_id_is": )" + std::to_string(id)));
    f.seconds(2);
    auto* m = f.find<enemy_movement2>("s");
    EXPECT_EQ(m->switcher, -1) << "spawn id " << id;
    EXPECT_EQ(f.w.find("s")->position(), (eng::Vec3{}));
  }
}

TEST_F(Patrol, AnAlarmInAnIdleHandsOverAtOnce) {
  load(std::string(kRoutes) + soldier("enemy_movement2"));
  until_idle();
  mover()->start_action();
  // No frame runs between the alarm and this check: in an idle, start_action does the whole
  // hand-over itself.
  EXPECT_TRUE(handed_to_walker());
  EXPECT_TRUE(anim()->get_bool("running"));
  EXPECT_FALSE(anim()->get_bool("being_hit"));
  EXPECT_FLOAT_EQ(anim()->get_float("mover_speed"), 0.2f);
}

TEST_F(Patrol, AnAlarmWhileWalkingPlaysTheReactionFirstAndASecondAlarmDoesNothing) {
  load(std::string(kRoutes) + soldier("enemy_movement2"));
  seconds(0.35f);
  ASSERT_TRUE(mover()->is_normal_moving);
  // The alarm goes by method name here, so renaming start_action would break this call without a
  // compile error.
  w.send_message(s(), "start_action");
  EXPECT_FALSE(mover()->is_normal_moving);
  EXPECT_TRUE(mover()->is_chukanna);
  EXPECT_EQ(mover()->current_state_name, eng::Name("first_reaction_state"));
  frames(10);
  mover()->start_action();
  // Ten frames in, the reaction is still playing. A second alarm that acted as it does in an idle
  // would hand over at this point.
  EXPECT_FALSE(handed_to_walker());
  EXPECT_EQ(mover()->current_state_name, eng::Name("first_reaction_state"));
  seconds(1.2f);
  EXPECT_TRUE(handed_to_walker());
  EXPECT_FALSE(anim()->get_bool("being_react"));
}

TEST_F(Patrol, AHitSoldierIgnoresAlarmsAndHandsOverAfterItsHitAndReaction) {
  load(std::string(kRoutes) + soldier("enemy_movement2"));
  seconds(0.35f);
  mover()->hit_play_2();
  EXPECT_TRUE(anim()->get_bool("being_hit"));
  EXPECT_EQ(mover()->current_state_name, eng::Name("hit_state"));
  mover()->start_action();
  EXPECT_FALSE(mover()->is_chukanna);  // the alarm was ignored
  seconds(0.6f);                       // hit over: the first reaction follows
  EXPECT_FALSE(anim()->get_bool("being_hit"));
  EXPECT_EQ(mover()->current_state_name, eng::Name("first_reaction_state"));
  // Hit and reaction run one after the other, so the hand-over is checked 1.8 seconds after the
  // hit.
  seconds(1.2f);
  EXPECT_TRUE(handed_to_walker());
}

TEST_F(Patrol, AHitInAnIdlePlaysTheSecondHitAndHandsOver) {
  load(std::string(kRoutes) + soldier("enemy_movement2"));
  until_idle();
  mover()->hit_play_2();
  EXPECT_EQ(mover()->current_state_name, eng::Name("hit_state_2"));
  // The hand-over is due within 0.7 seconds of the hit, against the 1.8 allowed to a soldier hit
  // while walking.
  seconds(0.7f);
  EXPECT_TRUE(handed_to_walker());
  EXPECT_FLOAT_EQ(anim()->get_float("mover_speed"), 0.2f);
}

TEST_F(Patrol, OnlyEnemyMovement2StopsWithItsDeadSoldier) {
  for (const char* kind : {"enemy_movement2", "enemy_movement_wave"}) {
    SCOPED_TRACE(kind);
    Field f;
    f.load(std::string(kRoutes) + soldier(kind));
    f.seconds(0.35f);
    // The flag is set directly, with no damage dealt, so only the patroller's own regard for
    // is_dead can stop him.
    f.find<enemy_damage>("s")->is_dead = true;
    eng::Vec3 before = f.w.find("s")->position();
    f.frames(5);
    bool moved = f.w.find("s")->position() != before;
    // The wave soldier is expected to walk on; one comparison serves both kinds.
    EXPECT_EQ(moved, std::string(kind) == "enemy_movement_wave");
  }
}

TEST_F(Patrol, TheIslandTowerWaitsToBeToldAndItsAlarmGoesStraightToTheTowerShooter) {
  load(std::string(kRoutes) + soldier("enemy_movement_tower_island", R"("my_spawn_id_is": 1)"));
  // Well past the 0.3 seconds by which an enemy_movement2 soldier has taken his first step.
  seconds(1);
  EXPECT_EQ(mover()->switcher, -1);
  EXPECT_FALSE(mover()->wandering_class_trans);
  mover()->start_action();
  auto* tower = s()->get_component<enemy_attacking_tower>();
  EXPECT_FALSE(mover()->enabled());
  EXPECT_TRUE(tower->enabled());
  // The id 1 comes from the patroller's fields; the shooter's own was left unset in the scene
  // text.
  EXPECT_EQ(tower->my_spawn_id_is, 1);
}

TEST_F(Patrol, TheTowerSoldierStartsFiringAtOnceUnlessItIsAParatrooper) {
  load(soldier("enemy_movement_tower", R"("my_spawn_id_is": 3)", "s") +
       soldier("enemy_movement_tower", R"("is_para": true)", "para"));
  frames(1);
  EXPECT_TRUE(find<enemy_attacking_tower>("s")->enabled());
  EXPECT_EQ(find<enemy_attacking_tower>("s")->my_spawn_id_is, 3);
  // The other soldier's shooter is on after one frame; two seconds show that the paratrooper's is
  // not merely late.
  seconds(2);
  EXPECT_FALSE(find<enemy_attacking_tower>("para")->enabled());
  find<enemy_movement_tower>("para")->start_action();  // the parachute lands
  EXPECT_TRUE(find<enemy_attacking_tower>("para")->enabled());
}

TEST_F(Patrol, TheTowerSoldierRunsToItsPostEvenDuringAGoldenBullet) {
  load(R"(, {"name": "post", "position": [0, 0, 30]})" +
       soldier("enemy_movement_tower", R"("pos_to_shoot": {"ref": "post"}, "speed": 6)"));
  frames(1);
  auto* tower = s()->get_component<enemy_attacking_tower>();
  EXPECT_FALSE(tower->enabled());
  EXPECT_TRUE(anim()->get_bool("running"));
  golden_effect_controller::is_golden_bullet = true;
  // At 6 units a second he must be near z = 6, so the golden bullet did not hold him.
  seconds(1);
  EXPECT_NEAR(s()->position().z, 6, 0.2f);
  golden_effect_controller::is_golden_bullet = false;
  // 25 units take about 4.2 of the 4.5 seconds run so far. Without the stop he would be at z = 27,
  // outside the tolerance below.
  seconds(3.5f);  // within 5 units of the post at z = 25
  EXPECT_TRUE(tower->enabled());
  EXPECT_FALSE(mover()->enabled());
  EXPECT_NEAR(s()->position().z, 25, 0.2f);
}

}  // namespace
