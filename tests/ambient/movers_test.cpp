// Waypoint flyers and boats, and vehicles driven back and forth along a route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ambient/moving_car_script.h"
#include "ambient/bird_movement_1.h"
#include "ambient/bird_movement_boat.h"
#include "ambient/waypoint_mover.h"
#include "ambient_probe.h"
#include "mission/game_manager.h"
#include "mission/tutorial.h"
#include "platform/log.h"
#include "weapons/golden_effect_controller.h"

namespace ambienttest {
namespace {

// A square circuit 20 units a side; waypoint flags and speeds come from
// `wp2` (the second point's speed_giver fields) so each test can mark it.
std::string circuit(const char* tag, const char* mover, const std::string& wp2 = "",
                    bool with_env = true) {
  // The mover has no position, so it starts at the origin, 20 units from wp1. The text in `wp2` is
  // pasted inside a JSON object after its speed, so it must be empty or begin with a comma. With
  // `with_env` false the object named "env" still exists but loses its tag. "ingamegui" and both
  // soldiers carry a probe, so what they are sent ends up in `heard`.
  return std::string(R"({"objects": [
    {"name": "route", "tag": ")") + tag + R"(", "children": [
      {"name": "wp1", "position": [0, 0, 20], "components": [{"type": "speed_giver", "speed": 9}]},
      {"name": "wp2", "position": [20, 0, 20], "components": [{"type": "speed_giver", "speed": 11)" + wp2 + R"(}]},
      {"name": "wp3", "position": [20, 0, 0], "components": [{"type": "speed_giver", "speed": 12}]}]},
    {"name": "env", "tag": ")" + (with_env ? "env" : "Untagged") + R"(", "components": [{"type": "ambient_probe"}]},
    {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "GameManager"}, {"type": "ambient_probe"}]},
    {"name": "soldier_a", "tag": "enemy_soldier", "components": [{"type": "ambient_probe"}]},
    {"name": "soldier_b", "tag": "enemy_soldier", "components": [{"type": "ambient_probe"}]},
    {"name": "mover", "components": [{"type": ")" + mover + R"(", "damping": 3}]}]})";
}

// The waypoints the mover heads for, in order, over `frames` frames.
std::vector<int> targets_over(SceneWorld& s, int frames) {
  // The target is sampled before each frame, so the list opens with the one current at the call,
  // and a change made by the last frame is not recorded. Repeats in a row collapse into one entry.
  auto* m = s.get<waypoint_mover>("mover");
  std::vector<int> seen;
  for (int i = 0; i < frames; ++i) {
    if (seen.empty() || seen.back() != m->rand_pt) seen.push_back(m->rand_pt);
    s.frames(1);
  }
  return seen;
}

// Sets the level for one test and puts the shared static flags back afterwards, even when an
// ASSERT leaves the test early. Declare it before the SceneWorld: the level is then set when the
// scene is built, and the world is destroyed before the flags are reset.
struct MissionState {
  MissionState(int level) { GameManager::level_no = level; }
  ~MissionState() {
    GameManager::level_no = 0;
    GameManager::game_over = false;
    tutorial::is_tut_running = false;
    golden_effect_controller::is_golden_bullet = false;
  }
};

TEST(WaypointFlyer, FliesTheCircuitFromEntryOneAndWrapsPastTheContainer) {
  MissionState mission(2);
  SceneWorld s(circuit("heli_wandering_pos", "bird_movement_1").c_str());
  auto* m = s.get<waypoint_mover>("mover");
  EXPECT_EQ(m->way_points.size(), 0u);  // collected before the first frame
  s.frames(1);
  // Four entries are the container plus its three points. The container sits at index 0 and is
  // never a target, which is why the wrap goes from 3 back to 1.
  ASSERT_EQ(m->way_points.size(), 4u);
  EXPECT_EQ(m->way_points[0].get(), s.obj("route"));
  EXPECT_FLOAT_EQ(m->chasing_speed, 9);
  // A point's speed applies while heading for it. In straight lines the seventh target comes after
  // about 2.2 + 1.8 + 1.7 + 3.1 + 1.8 + 1.7 = 12.3 s (20 units at 9, 20 at 11, 20 at 12, 28.3 at
  // 9, and so on), so 16 s leaves room.
  std::vector<int> seen = targets_over(s, 60 * 16);
  ASSERT_GE(seen.size(), 7u);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(count_heard("env:show_enemy"), static_cast<int>(seen.size()));  // one per waypoint
  EXPECT_EQ(count_heard("soldier_a:start_action"), 0);
  EXPECT_EQ(count_heard("ingamegui:game_lost_called"), 0);
}

TEST(WaypointFlyer, AFailingAlertingWaypointReportsTheLossFirstAndEndsTheMissionOnce) {
  MissionState mission(2);
  SceneWorld s(circuit("heli_wandering_pos", "bird_movement_1",
                       R"(, "can_alert": true, "can_fail_level": true)").c_str());
  s.frames(60 * 5);  // round to wp2 and a little past
  std::vector<std::string> reports;
  // The flyer sends show_enemy for each waypoint, so those lines are dropped to leave the order of
  // the loss and the alerts.
  for (const std::string& h : heard)
    if (h != "env:show_enemy") reports.push_back(h);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[0], "ingamegui:game_lost_called");
  EXPECT_EQ(reports[1], "soldier_a:start_action");
  EXPECT_EQ(reports[2], "soldier_b:start_action");
  s.frames(60 * 12);  // twice more past the failing point
  // The loss is reported again on each pass of wp2, while the end of the mission must be announced
  // a single time.
  EXPECT_EQ(count_heard("ingamegui:game_lost_called"), 3);
  EXPECT_EQ(count_heard("ingamegui:game_is_ended lost"), 1);
}

TEST(WaypointMovers, HoldStillForTheKillCameraTheTutorialAndABoatOnLevelOne) {
  struct Case {
    const char* what;
    const char* tag;
    const char* mover;
    int level;
    bool tutorial, golden, moves;
  };
  // Level 1 and an unset level hold the boat but not the flyer; the tutorial holds both. Each row
  // pairs a mover with its own container tag, since a wrong tag would also keep it still and hide
  // the reason.
  for (Case c : {Case{"boat, level 1", "boat_wandering_pos", "bird_movement_Boat", 1, false, false, false},
                 Case{"boat, level not set", "boat_wandering_pos", "bird_movement_Boat", 0, false, false, false},
                 Case{"boat, level 2", "boat_wandering_pos", "bird_movement_Boat", 2, false, false, true},
                 Case{"flyer, level 1", "heli_wandering_pos", "bird_movement_1", 1, false, false, true},
                 Case{"boat, tutorial", "boat_wandering_pos", "bird_movement_Boat", 2, true, false, false},
                 Case{"flyer, tutorial", "heli_wandering_pos", "bird_movement_1", 1, true, false, false},
                 Case{"flyer, kill camera", "heli_wandering_pos", "bird_movement_1", 1, false, true, false}}) {
    MissionState mission(c.level);
    // Both flags are set after the guard, which clears them at the end of each pass, and before
    // the world exists, so they hold from the first frame.
    tutorial::is_tut_running = c.tutorial;
    golden_effect_controller::is_golden_bullet = c.golden;
    SceneWorld s(circuit(c.tag, c.mover).c_str());
    s.frames(30);
    // The mover starts at the origin, so any other position after half a second means it moved.
    EXPECT_EQ(s.obj("mover")->position() != eng::Vec3{}, c.moves) << c.what;
    // Being held is not being stopped: is_moving stays true, so the mover can go on once the hold
    // ends. A missing container, by contrast, turns it false.
    EXPECT_TRUE(s.get<waypoint_mover>("mover")->is_moving) << c.what;
  }
}

TEST(WaypointMovers, MissingContainerOrEnvironmentIsLoggedAndHandled) {
  {
    MissionState mission(2);
    // With the route untagged the boat finds no container and must stay where it was placed.
    SceneWorld s(circuit("Untagged", "bird_movement_Boat").c_str());
    s.frames(30);
    EXPECT_TRUE(eng::logging::captured_contains("heli_wandering_pos Container Could not found"));
    EXPECT_FALSE(s.get<waypoint_mover>("mover")->is_moving);
    EXPECT_EQ(s.obj("mover")->position(), eng::Vec3{});
  }
  {
    MissionState mission(2);
    SceneWorld s(circuit("heli_wandering_pos", "bird_movement_1", "", /*with_env=*/false).c_str());
    s.frames(60 * 3);
    EXPECT_TRUE(eng::logging::captured_contains("Bird_Movement_1 ::: Not able to get env"));
    auto* m = s.get<waypoint_mover>("mover");
    // At speed 10 the 20 units to wp1 take about 2 s and the next leg another 2 s, so after 3 s
    // the target is wp2. Had wp1 been read, the speed would have become 9, then 11.
    EXPECT_EQ(m->rand_pt, 2);              // it still flies the circuit
    EXPECT_FLOAT_EQ(m->chasing_speed, 10);  // at its own speed: no waypoint was read
  }
}

TEST(WaypointMovers, ABoostLastsUntilTheNextInterjectionPoint) {
  for (bool boat : {false, true}) {
    MissionState mission(2);
    SceneWorld s(circuit(boat ? "boat_wandering_pos" : "heli_wandering_pos",
                         boat ? "bird_movement_Boat" : "bird_movement_1", R"(, "interjection_point": true)")
                     .c_str());
    s.frames(1);
    auto* m = s.get<waypoint_mover>("mover");
    // The boost sets the speed to 10 whatever it was before: here from wp1's 9, further down from
    // wp3's 12.
    m->increase_speed();
    EXPECT_FLOAT_EQ(m->chasing_speed, 10);
    heard.clear();
    // Calling next_pt directly moves on to the next target without flying there, so each speed can
    // be checked alone.
    m->next_pt();  // wp2, the interjection point: its own speed, the boost ends
    EXPECT_FLOAT_EQ(m->chasing_speed, 11);
    EXPECT_FALSE(m->increase_speed_bool);
    EXPECT_EQ(count_heard("env:show_enemy"), 1) << (boat ? "boat: the boost's end" : "flyer: every waypoint");
    m->next_pt();  // wp3: no boost now
    EXPECT_FLOAT_EQ(m->chasing_speed, 12);
    // The boat's count stays at 1 because no boost ended at wp3, while the flyer adds one for the
    // new waypoint.
    EXPECT_EQ(count_heard("env:show_enemy"), boat ? 1 : 2);
    m->increase_speed();
    m->next_pt();  // wp1 during a boost: kept at 10
    EXPECT_FLOAT_EQ(m->chasing_speed, 10);
  }
}

TEST(WaypointMovers, PassOverRemovedWaypointsAndStopWhenNoneIsLeft) {
  MissionState mission(2);
  SceneWorld s(circuit("heli_wandering_pos", "bird_movement_1").c_str());
  s.frames(1);
  // wp2 goes while the mover is still heading for wp1. The remaining points keep their indices, so
  // the sequence reads 1, 3 and not 1, 2.
  s.w.destroy(s.obj("route/wp2"));
  std::vector<int> seen = targets_over(s, 60 * 14);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{1, 3, 1, 3}));

  // This leaves just the container in the list, which does not count as a waypoint, so the mover
  // has to stop instead of searching on.
  for (const char* wp : {"route/wp1", "route/wp3"}) s.w.destroy(s.obj(wp));
  s.frames(60 * 8);
  EXPECT_FALSE(s.get<waypoint_mover>("mover")->is_moving);
  EXPECT_TRUE(eng::logging::captured_contains("no waypoint to go to"));
}

// The jeep starts 3 units short of A and faces it; the route then makes a right angle at B. Both
// components are needed: move_forward supplies the speed of 5, moving_car_script the target.
constexpr const char* kRoad = R"({"objects": [
  {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 6]}, {"name": "C", "position": [6, 0, 6]},
  {"name": "jeep", "position": [0, 0, -3], "components": [
    {"type": "moving_car_script", "position": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}]},
    {"type": "move_forward", "speed": 5}]}]})";

TEST(MovingCar, DrivesTheRouteBackAndForth) {
  SceneWorld s(kRoad);
  auto* car = s.get<moving_car_script>("jeep");
  std::string driven;
  for (int i = 0; i < 60 * 14; ++i) {
    s.frames(1);
    eng::SceneObject* t = car->target_transform.get();
    // A letter is added when the target changes. The reversed route begins at the point where the
    // last one ended, so C and A appear once at each turn, not twice.
    if (t && (driven.empty() || driven.back() != t->name()[0])) driven += t->name()[0];
  }
  // A, B, C; then the reversed route from its start C, B, A; then A, B, C.
  EXPECT_EQ(driven.substr(0, 7), "ABCBABC");
}

TEST(MovingCar, WaitsOneFrameAtEachPointAndDrivesOnAfterBeingHidden) {
  SceneWorld s(kRoad);
  auto* car = s.get<moving_car_script>("jeep");
  int frames = 0;
  // A is 3 units away at speed 5, about 36 frames. The cap of 300 keeps a car that never stops
  // from hanging the test.
  while (!car->stop_for_seconds && frames < 300) {
    s.frames(1);
    ++frames;
  }
  ASSERT_TRUE(car->stop_for_seconds);
  EXPECT_EQ(car->target_transform.get(), s.obj("A"));
  // The jeep is hidden and shown in the middle of its wait. If hiding it lost the pending end of
  // the wait, stop_for_seconds would stay true and the jeep would never leave A.
  s.obj("jeep")->set_active(false);
  s.obj("jeep")->set_active(true);
  s.frames(1);
  EXPECT_FALSE(car->stop_for_seconds);
  s.frames(60);
  EXPECT_NE(car->target_transform.get(), s.obj("A"));
}

}  // namespace
}  // namespace ambienttest
