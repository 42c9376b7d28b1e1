// Crouching between the standing and crouching points, and the assault run
// from the start to the first assault point along a camera path.
#include <gtest/gtest.h>

#include "enemies/enemy_weapon_controller.h"
#include "platform/camera_path.h"
#include "platform/log.h"
#include "weapons/duck_manager.h"
#include "weapons/mouse_look.h"
#include "weapons/player_move_assult.h"
#include "weapons_fixture.h"

namespace {

constexpr int kSniper = 1;

struct Assault : ::testing::Test, weapontest::PlayerWorld {
  void SetUp() override { w->settings().set_int("weapon_sel_1", kSniper); }
  Player_move_assult* run() { return player->get_component<Player_move_assult>(); }
  DuckManager* duck() { return player->get_component<DuckManager>(); }
  MouseLook* look() { return player->find_child("main_camera")->get_component<MouseLook>(); }
  eng::Vec3 at() { return player->position(); }
};

// An "Enemy" whose gun aims where it last saw the player.
const char* kEnemy = R"(, {"name": "heli", "tag": "Enemy", "position": [30, 10, 60],
  "children": [{"name": "gun", "components": [{"type": "enemy_weapon_controller", "min_distance": 0}]}]})";

}  // namespace

// ------------------------------------------------------------------ assault run

TEST_F(Assault, WithoutAssaultPointsThePlayerStaysAndTheGunIsAsItStarted) {
  build("[]");
  seconds(3);
  EXPECT_EQ(at(), (eng::Vec3{}));
  EXPECT_FALSE(run()->start_moving);
  EXPECT_EQ(current()->gunState, 0);
  EXPECT_TRUE(look()->enabled());
}

TEST_F(Assault, AnAssaultPointWithoutChildrenLeavesNothingToRunTo) {
  build(R"([{"name": "route", "tag": "player_move_points", "position": [0, 0, 10]}])");
  seconds(1);
  EXPECT_EQ(at(), (eng::Vec3{}));
  EXPECT_FALSE(run()->start_moving);
  EXPECT_EQ(current()->gunState, 0);
  EXPECT_TRUE(eng::logging::captured_contains("no assault point under player_move_points"));
}

TEST_F(Assault, ThePlayerRunsTheRoutesPathWithTheGunDownAndArrivesReady) {
  build(std::string(R"([{"prefab": "assault_route", "name": "assault_route"})") + kEnemy + "]");
  Player_move_assult* r = run();
  eng::Vec3 goal = obj("assault_route/player_move_points/assault_point_1")->position();
  EXPECT_TRUE(r->start_moving);
  EXPECT_EQ(r->current_point, 1);
  EXPECT_EQ(r->move_points.size(), 2u);  // the tagged object and its one assault point
  EXPECT_EQ(current()->gunState, 100);
  EXPECT_FALSE(look()->enabled());

  // Halfway along, the player is on the path's follower, on the bend's side.
  seconds(2.2);
  EXPECT_EQ(at(), r->gizmoToFollow->position());
  EXPECT_LT(at().x, -1);
  EXPECT_EQ(current()->gunState, 100);
  // The last 10 units: the gun is ready again, the run goes on.
  while (eng::distance(at(), goal) > 8 && r->start_moving) frames(1);
  ASSERT_TRUE(r->start_moving);
  EXPECT_EQ(current()->gunState, 0);

  seconds(2.5);
  EXPECT_FALSE(r->start_moving);
  EXPECT_LT(eng::distance(at(), goal), 1.f);
  EXPECT_TRUE(look()->enabled());
  EXPECT_FALSE(r->gizmoToFollow->active_self());
  eng::Vec3 f = player->forward();
  EXPECT_GT(f.z, 0.5f);  // turned toward the point, upright
  EXPECT_NEAR(f.y, 0, 1e-4f);
  EXPECT_EQ(duck()->upPosition, at());
  EXPECT_NEAR(duck()->downPosition.y, at().y - 0.9f, 1e-4f);
  EXPECT_EQ(find<enemy_weapon_controller>("heli/gun")->player_pos, at());
  eng::Vec3 stay = at();
  seconds(1);
  EXPECT_EQ(at(), stay);  // only the first point is ever run to
}

TEST_F(Assault, WithoutAPathInTheDataTheRunIsStraightAtRunningPace) {
  build(R"([{"name": "route", "tag": "player_move_points",
             "children": [{"name": "post", "position": [0, 0, 12]}]}])");
  Player_move_assult* r = run();
  ASSERT_TRUE(r->cameraPath);
  seconds(1);
  EXPECT_NEAR(at().z, Player_move_assult::kRunSpeed * 1.f, 0.25f);
  EXPECT_NEAR(at().x, 0, 1e-4f);
  seconds(1.1);
  EXPECT_FALSE(r->start_moving);
  EXPECT_GT(at().z, 11);
}

// ------------------------------------------------------------------ crouch

TEST_F(Assault, BeforeAnAssaultPointTheCrouchRequestIsIgnored) {
  build("[]");
  duck()->DuckBehavior();
  seconds(1);
  EXPECT_FALSE(duck()->canUpdateRun);
  EXPECT_FALSE(duck()->isDucking);
  EXPECT_EQ(at(), (eng::Vec3{}));
}

TEST_F(Assault, ACrouchMovesDownAndBackUpAndARequestDuringAMoveReversesNothing) {
  build("[]");
  player->set_position({2, 0, 3});
  duck()->UpdateDuckPositions();
  EXPECT_EQ(duck()->upPosition, (eng::Vec3{2, 0, 3}));
  EXPECT_EQ(duck()->downPosition, (eng::Vec3{2, -0.9f, 3}));

  duck()->DuckBehavior();
  frames(6);  // 0.1 s at 5 units per second
  EXPECT_NEAR(at().y, -0.5f, 0.01f);
  duck()->DuckBehavior();  // while moving: no reversal
  frames(3);
  EXPECT_NEAR(at().y, -0.75f, 0.01f);
  EXPECT_FALSE(duck()->isDucking);
  frames(3);
  EXPECT_TRUE(duck()->isDucking);
  EXPECT_FALSE(duck()->canUpdateRun);
  EXPECT_LT(eng::distance(at(), duck()->downPosition), DuckManager::kArrive);
  seconds(0.5);
  EXPECT_LT(eng::distance(at(), duck()->downPosition), DuckManager::kArrive);

  duck()->DuckBehavior();
  seconds(0.3);
  EXPECT_FALSE(duck()->isDucking);
  EXPECT_LT(eng::distance(at(), duck()->upPosition), DuckManager::kArrive);
}
