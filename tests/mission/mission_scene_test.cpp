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
#include "platform/screen.h"
#include "platform/ui.h"
#include "weapons/mouse_look.h"

namespace {

// GoogleTest builds a new fixture for each test, so each has a world of its own. The statics
// outlive it, which is why SetUp and TearDown reset them.
struct MissionScene : ::testing::Test, gametest::GameWorld {
  void SetUp() override {
    tutorial::is_tut_running = false;
    // Step 6 stores the weapon lessons as finished, which keeps the tutorial panel hidden during
    // these tests.
    w->settings().set_int("tut", 6);
  }
  void TearDown() override { GameManager::level_no = 0; }
  void open(int level) {
    GameManager::level_no = level;
    ASSERT_TRUE(w->load_scene_now("assult_scene"));
    frames(1);
    game_starter* starter = w->find_object_of_type<game_starter>();
    ASSERT_NE(starter, nullptr);
    // Starts play directly, without pressing the start panel's button.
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
  // The cast picks out colliders of whatever shape among the player's behaviours.
  for (eng::Behaviour* b : player()->behaviours())
    if (auto* c = dynamic_cast<eng::Collider*>(b); c && c->is_trigger) volumes.push_back(c);
  EXPECT_EQ(volumes.size(), 1u) << "an enemy bullet enters each volume";
  // A hit of 20 is above the heavy-hit limit of 12, so a second delivery would not be lost in the
  // invulnerability window but would show as 40.
  w->send_message(player(), eng::Name("make_damage"), 20.f);
  EXPECT_FLOAT_EQ(health[0]->overall_damage, 20);
}

TEST_F(MissionScene, TheStoredSensitivityHoldsFromTheStartAndThePauseSliderChangesItAtOnce) {
  w->settings().set_float("sen_value", 0.5f);  // what the first start-up writes
  // Differs from the stored 0.5, so the value found after opening the mission must come from the
  // settings.
  MouseLook::sensitivity = 1;
  open(2);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 0.5f) << "before any slider was shown";
  w->send_message(w->find_with_tag(eng::Name("ingamegui")), eng::Name("paused_btn_pressed"));
  frames(1);
  auto* slider = find<eng::Slider>("mission_screens/pause_panel/box/sensitivity/slider");
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(slider->object()->active_in_hierarchy());
  // The slider holds half the sensitivity: 0.5 is shown as 0.25, and 0.75 set below becomes 1.5.
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  slider->set_value(0.75f);
  // No frame runs after set_value, so both the stored and the live value have to change within
  // that call.
  EXPECT_FLOAT_EQ(w->settings().get_float("sen_value"), 1.5f);
  EXPECT_FLOAT_EQ(MouseLook::sensitivity, 1.5f);
  // The sensitivity is static and would stay at 1.5 for later tests.
  MouseLook::sensitivity = 1;
}

TEST_F(MissionScene, TheMissionKeepsTheScreenAwakeItself) {
  // Opened straight into a mission (a restart, or a screen that let it sleep).
  eng::screen::set_sleep_timeout(eng::screen::kSystemSetting);
  open(2);
  EXPECT_EQ(eng::screen::sleep_timeout(), eng::screen::kNeverSleep);
}

}  // namespace
