// The mission scene as the game builds it (data/scenes/assult_scene.json):
// what its player is made of and what play does to it.
#include <gtest/gtest.h>

#include <vector>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/player_damage_controller.h"
#include "mission/tutorial.h"
#include "platform/physics.h"

namespace {

struct MissionScene : ::testing::Test, gametest::GameWorld {
  void SetUp() override {
    tutorial::is_tut_running = false;
    w->settings().set_int("tut", 6);
  }
  void TearDown() override { GameManager::level_no = 0; }
  void open(int level) {
    GameManager::level_no = level;
    ASSERT_TRUE(w->load_scene_now("assult_scene"));
    frames(1);
    game_starter* starter = w->find_object_of_type<game_starter>();
    ASSERT_NE(starter, nullptr);
    starter->start_the_game();
    frames(1);
  }
  eng::SceneObject* player() { return w->find_with_tag(eng::Name("Player")); }
};

TEST_F(MissionScene, OneHitOnThePlayerIsTakenOnceAndSoundedOnce) {
  open(2);
  ASSERT_NE(player(), nullptr);
  std::vector<player_damage_controller*> health;
  player()->get_components_in_children(health, true);
  ASSERT_EQ(health.size(), 1u) << "each copy takes the damage and sounds the hit";
  std::vector<eng::Collider*> volumes;
  for (eng::Behaviour* b : player()->behaviours())
    if (auto* c = dynamic_cast<eng::Collider*>(b); c && c->is_trigger) volumes.push_back(c);
  EXPECT_EQ(volumes.size(), 1u) << "an enemy bullet enters each volume";
  w->send_message(player(), eng::Name("make_damage"), 20.f);
  EXPECT_FLOAT_EQ(health[0]->overall_damage, 20);
}

}  // namespace
