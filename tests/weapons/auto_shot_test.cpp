// The automatic head shot of the air strike: freeze, zoom, turn, fire and
// zoom out on the player's behalf; an air strike with the scope already up,
// with no soldier left, pressed twice, or cut short.
#include <gtest/gtest.h>

#include "enemies/enemy_damage.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/animation.h"
#include "startup/stored_keys.h"
#include "weapons/auto_shoot.h"
#include "weapons/fps_input_controller.h"
#include "weapons/game_data.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/mouse_look.h"
#include "weapons/store_item_controller.h"
#include "weapons_fixture.h"

namespace {

constexpr int kSniper = 1;

const char* kMission = R"(
  {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "GameManager"}, {"type": "InGameGUI"}]},
  {"name": "controls", "children": [{"name": "buttons"}, {"name": "dial"}]},
  {"name": "items", "tag": "store_item_controller", "components": [
    {"type": "store_item_controller"},
    {"type": "auto_shoot", "objs_to_disable": [{"ref": "controls/buttons"}, {"ref": "controls/dial"}]}]})";

std::string soldier(const char* name, eng::Vec3 at) {
  return std::string(R"(, {"prefab": "soldier_wave", "name": ")") + name + R"(", "position": [)" +
         std::to_string(at.x) + ", 0, " + std::to_string(at.z) + R"(], "rotation": [0, 180, 0]})";
}

struct AutoShot : ::testing::Test, weapontest::PlayerWorld {
  void SetUp() override {
    auto_shoot::is_auto_shot = false;
    golden_effect_controller::is_golden_bullet = false;
    GameManager::game_over = false;
    GameManager::level_no = 3;
    w->settings().set_int(keys::weapon_sel_1, kSniper);
    w->settings().set_int(keys::air_strike_count, 2);
  }
  void TearDown() override {
    GameManager::level_no = 0;
    auto_shoot::is_auto_shot = false;
  }
  void field(const std::string& soldiers) { build(std::string("[") + kMission + soldiers + "]", false); }
  store_item_controller* items() { return find<store_item_controller>("items"); }
  FPSInputController* input() { return player->get_component<FPSInputController>(); }
  bool controls_shown() { return obj("controls/buttons")->active_self() && obj("controls/dial")->active_self(); }
  int stored_strikes() { return w->settings().get_int(keys::air_strike_count); }
};

}  // namespace

TEST_F(AutoShot, TheFirstSoldierFreezesTheViewZoomsTurnsToItsHeadAndFiresAtOnePointThree) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}) + soldier("s3", {-8, 0, 60}));
  eng::SceneObject* first = w->find_with_tag(eng::Name("enemy_soldier"));
  ASSERT_TRUE(first);
  auto* health = first->get_component<enemy_damage>();
  eng::Animator* anim = health->animator.get();
  ASSERT_TRUE(anim);
  eng::SceneObject* head = first->find_child("pelvis/spine/head");

  items()->bombard_enemies();
  EXPECT_TRUE(auto_shoot::is_auto_shot);
  EXPECT_FLOAT_EQ(anim->speed, 0);
  EXPECT_FALSE(controls_shown());
  EXPECT_EQ(stored_strikes(), 1);
  seconds(0.15);
  EXPECT_TRUE(current()->is_scope_active);
  seconds(0.25);  // turned to the head by 0.3 s
  eng::Vec3 to_head = (head->position() - scope_camera()->object()->position()).normalized();
  EXPECT_GT(eng::dot(scope_camera()->object()->forward(), to_head), 0.99999f);
  seconds(0.85);  // 1.25 s: not fired yet
  EXPECT_EQ(health->health_value, 100);
  seconds(0.15);  // 1.4 s: fired at 1.3 s, the bullet has flown its 40 units
  EXPECT_EQ(health->health_value, 100 - (1000 + current()->gun_damage));
  EXPECT_TRUE(health->is_dead);
  EXPECT_TRUE(auto_shoot::is_auto_shot);
  seconds(0.3);  // the scope stays on the fallen soldier for half a second
  EXPECT_TRUE(current()->is_scope_active);
  EXPECT_FALSE(controls_shown());
  seconds(0.25);
  EXPECT_FALSE(auto_shoot::is_auto_shot);
  EXPECT_FALSE(current()->is_scope_active);
  EXPECT_TRUE(controls_shown());
  EXPECT_EQ(w->count_with_tag(eng::Name("enemy_soldier")), 2u);
}

TEST_F(AutoShot, WithTheScopeAlreadyUpTheZoomInIsSkippedButTheViewStillZoomsOut) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}));
  input()->zoom_pressed();
  frames(2);
  ASSERT_TRUE(current()->is_scope_active);
  items()->bombard_enemies();
  // A zoom press would take the scope down; without the zoom step the shot
  // fires at 1.1 s and zooms out once the fall has been seen.
  for (int i = 0; i < 74; ++i) {
    frames(1);
    ASSERT_TRUE(current()->is_scope_active) << "frame " << i;
  }
  seconds(0.5);
  EXPECT_FALSE(auto_shoot::is_auto_shot);
  EXPECT_FALSE(current()->is_scope_active);
}

// The mission ends while the strike plays (its shot won it): the view stays
// as the results find it and the in-mission panel, which the results hid,
// is not shown again; the rest of what the strike hid comes back.
TEST_F(AutoShot, AMissionOverMeanwhileLeavesTheViewAndTheInMissionPanelAlone) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}));
  find<InGameGUI>("ingamegui")->ingame_penel = obj("controls/buttons");
  items()->bombard_enemies();
  seconds(1.2);
  game_data::is_game_end = true;
  seconds(1.5);
  EXPECT_FALSE(auto_shoot::is_auto_shot);
  EXPECT_TRUE(current()->is_scope_active);
  EXPECT_FALSE(obj("controls/buttons")->active_self());
  EXPECT_TRUE(obj("controls/dial")->active_self());
  game_data::is_game_end = false;
}

TEST_F(AutoShot, WithNoSoldierLeftTheShotEndsAtOnceButAnAirStrikeIsSpent) {
  field("");
  items()->bombard_enemies();
  EXPECT_FALSE(auto_shoot::is_auto_shot);
  EXPECT_TRUE(controls_shown());
  EXPECT_EQ(stored_strikes(), 1);
  seconds(2);
  EXPECT_FALSE(current()->is_scope_active);
}

TEST_F(AutoShot, ASecondPressWhileAShotRunsSpendsNothing) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}));
  items()->bombard_enemies();
  seconds(0.5);
  items()->bombard_enemies();
  EXPECT_EQ(stored_strikes(), 1);
  seconds(1.5);
  EXPECT_FALSE(current()->is_scope_active);
}

TEST_F(AutoShot, ASoldierThatLivesThroughTheShotMovesAgainAfterwards) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}));
  eng::SceneObject* first = w->find_with_tag(eng::Name("enemy_soldier"));
  auto* health = first->get_component<enemy_damage>();
  health->health_value = 100000;
  items()->bombard_enemies();
  EXPECT_FLOAT_EQ(health->animator->speed, 0);
  seconds(1.6);
  EXPECT_LT(health->health_value, 100000);
  EXPECT_FLOAT_EQ(health->animator->speed, 1);
}

TEST_F(AutoShot, AShotCutShortStillLetsTheWorldMoveAgain) {
  field(soldier("s1", {0, 0, 40}) + soldier("s2", {8, 0, 55}));
  items()->bombard_enemies();
  seconds(0.5);
  ASSERT_TRUE(auto_shoot::is_auto_shot);
  w->destroy(obj("items"));
  frames(1);
  EXPECT_FALSE(auto_shoot::is_auto_shot);
}

TEST_F(AutoShot, AWeaponWithoutAScopeAimsTheMainViewAndKeepsTheLookOnIt) {
  w->settings().set_int(keys::weapon_sel_1, 0);  // the automatic rifle
  field(soldier("s1", {10, 0, 30}) + soldier("s2", {-8, 0, 45}));
  eng::SceneObject* first = w->find_with_tag(eng::Name("enemy_soldier"));
  auto* health = first->get_component<enemy_damage>();
  items()->bombard_enemies();
  seconds(1.45);
  EXPECT_TRUE(health->is_dead);
  seconds(0.6);
  EXPECT_FALSE(Gun::Zooming);
  // The look carries on from where the shot left the view.
  auto* look = player->find_child("main_camera")->get_component<MouseLook>();
  eng::Vec3 e = look->object()->local_euler_angles();
  EXPECT_NEAR(eng::delta_angle(look->rotationX, e.y), 0, 0.01f);
  EXPECT_NEAR(look->rotationXtemp, look->rotationX, 1e-4f);
  EXPECT_GT(look->rotationX, 10);  // turned right toward the soldier at x = 10
}
