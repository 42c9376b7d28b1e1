// Soldier health: hits, blood, the kill counted once, the retag, the ragdoll
// release and the removal of the body.
#include <gtest/gtest.h>

#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_damage.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "startup/game_manager1.h"
#include "platform/nav_markers.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace {

// A death moves a soldier from the first tag to the second, and searches and counts by tag rely on
// that to leave out the dead.
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_dead_soldier{"dead_soldier"};
const eng::Name k_damage_is{"damage_is"};

// The real soldier templates on the game's data, with physics and animation.
struct SoldierWorld : ::testing::Test {
  eng::World w{[] {
    eng::WorldConfig cfg;
    cfg.data_dir = SNIPER_SOURCE_DATA_DIR;
    return cfg;
  }()};
  // The counters are static and carry over from one test to the next, so each is reset here. The
  // last animal starts at -1, which cannot be confused with a valid number such as 0.
  void SetUp() override {
    eng::install_services(w, {});
    GameManager::soldier_killed = 0;
    InGameGUI::meatCollected = 0;
    InGameGUI::last_animal_die = -1;
    ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]}]})",
                                      "ground"));
  }
  enemy_damage* soldier(const char* prefab = "soldier", eng::Vec3 at = {0, 0, 0}) {
    eng::SceneObject* o = w.instantiate(w.prefab(prefab), at, eng::Quat::identity());
    return o ? o->get_component<enemy_damage>() : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  size_t count(eng::Name tag) { return w.count_with_tag(tag); }
  // Looks at top-level objects only, so effects attached beneath another object are not counted.
  int roots_named(const std::string& name) {
    int n = 0;
    for (eng::SceneObject* r : w.roots()) n += r->name() == name;
    return n;
  }
};

TEST_F(SoldierWorld, HitsTruncateShowBloodAndTallyUntilHealthReachesZero) {
  enemy_damage* s = soldier();
  ASSERT_NE(s, nullptr);
  s->animal_num = 4;
  s->weight = 7;
  frames(1);
  struct Hit {
    float amount;
    int health_after;
    bool dead;
  };
  // Amounts lose their fraction before they are subtracted: 0.5 takes nothing from 100, 99.9 takes
  // 99 and leaves 1, and the last point brings health to 0. Exactly zero already counts as dead.
  for (Hit h : {Hit{0.5f, 100, false}, Hit{99.9f, 1, false}, Hit{1, 0, true}}) {
    w.send_message(s->object(), k_damage_is, h.amount);
    EXPECT_EQ(s->health_value, h.health_after) << h.amount;
    EXPECT_EQ(s->is_dead, h.dead) << h.amount;
  }
  // Every accepted hit, lethal or not, is tallied.
  EXPECT_EQ(InGameGUI::meatCollected, 21);
  EXPECT_EQ(InGameGUI::last_animal_die, 4);
  EXPECT_EQ(GameManager::soldier_killed, 1);
  frames(1);
  // Blood also appears for each accepted hit, including the one that did no damage.
  EXPECT_EQ(roots_named("blood_effect"), 3);
}

TEST_F(SoldierWorld, ManyBulletsInOneFrameCountOneDeathAndTheBodyLeavesEverySearch) {
  enemy_damage* a = soldier("soldier", {0, 0, 0});
  enemy_damage* b = soldier("soldier_nav", {3, 0, 0});
  ASSERT_TRUE(a && b);
  frames(1);
  EXPECT_EQ(count(k_enemy_soldier), 2u);
  eng::SceneObject* head = a->object()->find_child("pelvis/spine/head");
  ASSERT_NE(head, nullptr);
  // No frame passes between the hits, so the first one must mark the soldier dead at once. If all
  // six were applied, health would be -5900 and not the 100 - 1000 = -900 expected below.
  for (int i = 0; i < 6; ++i) w.send_message(a->object(), k_damage_is, 1000.f);
  a->die_with_barrel_explosion();
  EXPECT_EQ(GameManager::soldier_killed, 1);
  EXPECT_EQ(a->object()->tag(), k_dead_soldier);
  EXPECT_EQ(count(k_enemy_soldier), 1u);
  EXPECT_EQ(w.find_with_tag(k_enemy_soldier), b->object());
  EXPECT_EQ(a->health_value, -900);  // the first lethal hit only
}

TEST_F(SoldierWorld, TheDeadFallAsARagdollAndAreRemovedSevenSecondsLater) {
  enemy_damage* s = soldier();
  frames(2);
  eng::SceneObject* root = s->object();
  // The reference turns false when the body is removed, which a raw pointer cannot show. For that
  // reason `root` is not used after the last waits.
  eng::Ref<eng::SceneObject> body = root;
  eng::SceneObject* head = root->find_child("pelvis/spine/head");
  ASSERT_TRUE(head && head->compare_tag("head"));
  ASSERT_NE(root->get_component<eng::Animator>(), nullptr);
  std::vector<eng::Rigidbody*> bones;
  root->get_components_in_children<eng::Rigidbody>(bones, true);
  // A minimum number of bones keeps the loops over them from passing on an empty list.
  ASSERT_GE(bones.size(), 10u);
  for (eng::Rigidbody* rb : bones) EXPECT_TRUE(rb->is_kinematic);  // alive: bones follow the body
  float head_y = head->position().y;
  frames(60);
  // The head keeps its height for a second, which shows that gravity does not pull on the bones of
  // a living soldier.
  EXPECT_NEAR(head->position().y, head_y, 1e-3f);

  w.send_message(root, k_damage_is, 1000.f);
  // The bones are released inside the damage message itself, before another frame runs.
  for (eng::Rigidbody* rb : bones) EXPECT_FALSE(rb->is_kinematic);
  frames(120);
  EXPECT_EQ(root->get_component<eng::Animator>(), nullptr);  // the body stops animating
  EXPECT_LT(head->position().y, 0.6f);                       // it fell from ~1.75
  EXPECT_GT(head->position().y, -0.1f);                      // onto the ground, not through it
  // With the 120 frames above this makes 390 frames, or 6.5 s after death. The 60 that follow
  // reach 7.5 s, so the two checks enclose the removal time of 7 s.
  frames(60 * 5 - 30);
  EXPECT_TRUE(body);  // just under 7 s after death
  frames(60);
  EXPECT_FALSE(body);
}

TEST_F(SoldierWorld, AirStrikeOnTheDeadShowsItsBlastButCountsNothing) {
  w.add_prefab_from_text("air_blast", R"({"objects": [{"name": "air_blast"}]})");
  enemy_damage* s = soldier();
  s->air_strike_explosion = w.prefab("air_blast");
  frames(1);
  s->die_with_air_strike();
  EXPECT_EQ(GameManager::soldier_killed, 1);
  // The soldier is already dead here. The blast is shown again, hence two "air_blast" objects in
  // the end, while the barrel explosion adds neither a blast nor a kill.
  s->die_with_air_strike();
  s->die_with_barrel_explosion();
  EXPECT_EQ(GameManager::soldier_killed, 1);
  EXPECT_EQ(roots_named("air_blast"), 2);
}

TEST_F(SoldierWorld, TheDyingSoldierCries) {
  float volume = GameManager1::sound_volume;
  // The volume is a static setting shared with other tests, so the old value is kept and put back
  // at the end. Full volume makes sure that the cry is not silenced by the setting.
  GameManager1::sound_volume = 1;
  enemy_damage* s = soldier();
  frames(1);
  w.send_message(s->object(), k_damage_is, 1000.f);
  std::vector<eng::AudioSystem::VoiceInfo> voices;
  w.system<eng::AudioSystem>()->voices_of(*s->get_component<eng::AudioSource>(), voices);
  ASSERT_EQ(voices.size(), 1u);
  // A search with rfind from position 0 can match only at the start, so this tests the prefix and
  // accepts whichever of the numbered cries was chosen.
  EXPECT_EQ(voices[0].clip->name.rfind("soldier_die_", 0), 0u);
  GameManager1::sound_volume = volume;
}

TEST_F(SoldierWorld, AnEscapingSoldierIsMarkedOnScreenUntilHeDies) {
  enemy_damage* s = soldier("soldier_wave", {0, 0, 10});
  ASSERT_TRUE(s);
  auto* marker = s->object()->get_component<eng::NavMarker>();
  ASSERT_TRUE(marker);
  EXPECT_FALSE(marker->enabled());
  eng::SceneObject* escape = w.create_object("escape");
  escape->set_position({30, 0, 30});
  s->object()->get_component<enemy_attacking_1>()->StartEscaping(escape);
  // The marker follows the soldier's state directly: it goes on within StartEscaping and off
  // within the lethal hit, with no frame in between.
  EXPECT_TRUE(marker->enabled());
  w.send_message(s->object(), k_damage_is, 5000.f);
  EXPECT_FALSE(marker->enabled());
}

TEST_F(SoldierWorld, MissingOptionalPartsAreSkipped) {
  enemy_damage* s = soldier();
  s->blood_effect = nullptr;
  s->hud = nullptr;
  frames(1);
  // Both calls are made on a living soldier whose hud is null, and they must simply return. The
  // lethal hit after them then takes the same soldier through the death path with no blood effect
  // either.
  s->turn_hudd_off();
  s->horn_off();
  w.send_message(s->object(), k_damage_is, 150.f);  // no HUD, no wave manager, no sounds
  EXPECT_TRUE(s->is_dead);
  EXPECT_EQ(GameManager::soldier_killed, 1);
}

}  // namespace
