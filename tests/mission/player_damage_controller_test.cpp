// The player's health: the invulnerability window, heavy hits, death reported
// once, the overlay and its fade, the HUD's truncated damage, and revive.
#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "mission/player_damage_controller.h"
#include "mission/tutorial.h"

namespace {

// Stands in for the HUD, the voice player and the main camera.
class player_probe : public eng::Behaviour {
 public:
  // Keeps each reported value in order, so a test can compare the whole history and notice an
  // extra or a missing report.
  std::vector<int> health;
  // The same class sits on three objects, and each counter is read on the one its message is meant
  // for: dead on the HUD, hits on the voice, killed_sound on the camera.
  int dead = 0, hits = 0, killed_sound = 0;
  void health_changes(int d) { health.push_back(d); }
  void player_dead() { ++dead; }
  void player_hit() { ++hits; }
  void play_player_killed_sound() { ++killed_sound; }
  static void reflect(eng::ClassBuilder<player_probe>& c) {
    c.op("health_changes", &player_probe::health_changes)
        .op("player_dead", &player_probe::player_dead)
        .op("player_hit", &player_probe::player_hit)
        .op("play_player_killed_sound", &player_probe::play_player_killed_sound);
  }
};
// Registration lets the scene text below create the probe by its type name.
ENG_REGISTER(player_probe);

// The probes are told apart by their tags, so a changed tag here leaves a counter at 0. The
// overlay's colour comes back in the tests: 0.9 and 0.05 as r and b, 0.6 as the alpha at which a
// hit starts.
const char* k_scene = R"({"objects": [
  {"name": "hud", "tag": "ingamegui", "components": [{"type": "player_probe"}]},
  {"name": "voice", "tag": "interactive_sound", "components": [{"type": "player_probe"}]},
  {"name": "camera", "tag": "MainCamera", "components": [{"type": "player_probe"}]},
  {"name": "overlay", "components": [{"type": "Image", "color": [0.9, 0.1, 0.05, 0.6]}]},
  {"name": "player", "tag": "Player", "components": [
    {"type": "player_damage_controller", "damage_shower_texture": {"ref": "overlay"}}]}
]})";

struct PlayerHealth : ::testing::Test {
  eng::World w;
  player_damage_controller* p = nullptr;
  player_probe *hud = nullptr, *voice = nullptr, *camera = nullptr;
  eng::Image* overlay = nullptr;

  void start_level(int level) {
    // The length of the invulnerability window depends on the level, so the level is set before
    // the controller exists.
    GameManager::level_no = level;
    ASSERT_TRUE(w.add_scene_from_text(k_scene, "player"));
    p = w.find("player")->get_component<player_damage_controller>();
    hud = w.find("hud")->get_component<player_probe>();
    voice = w.find("voice")->get_component<player_probe>();
    camera = w.find("camera")->get_component<player_probe>();
    overlay = w.find("overlay")->get_component<eng::Image>();
    // After this first step the HUD has had its opening report, a damage of 0, which stands first
    // in the histories compared below.
    w.step(1.f / 60.f);
  }
  // Runs whole frames at 60 a second. The half added before the cast rounds to the nearest frame
  // instead of down, so 0.3 s is 18 steps even if the product falls just short.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) w.step(1.f / 60.f);
  }
  void TearDown() override {
    GameManager::level_no = 0;
    tutorial::is_tut_running = false;
  }
};

TEST(PlayerHealthWindow, ShrinksWithTheLevel) {
  struct Case {
    int level;
    float window;
  };
  // The window is 1.2 s less 0.05 s for each level, and not below 0.3 s: level 10 gives 1.2 - 0.5
  // = 0.7, level 18 just reaches 0.3 and level 40 stays there.
  for (Case c : {Case{1, 1.15f}, Case{10, 0.7f}, Case{17, 0.35f}, Case{18, 0.3f}, Case{40, 0.3f}, Case{0, 1.2f}})
    EXPECT_NEAR(player_damage_controller::healed_time_for(c.level), c.window, 1e-5f) << c.level;
}

TEST_F(PlayerHealth, StartsVulnerableWithOverlayHiddenAndReportsFullHealth) {
  start_level(10);
  EXPECT_TRUE(p->can_damage);
  EXPECT_NEAR(p->healed_time, 0.7f, 1e-5f);
  EXPECT_FALSE(overlay->enabled());
  EXPECT_FLOAT_EQ(p->r, 0.9f);
  EXPECT_FLOAT_EQ(p->b, 0.05f);
  // Exactly one report, and the value is damage taken, so 0 means full health.
  EXPECT_EQ(hud->health, std::vector<int>{0});
}

TEST_F(PlayerHealth, LightHitsInsideTheWindowAreLostAndAHeavyHitLandsAndReopensIt) {
  start_level(10);  // window 0.7 s
  p->make_damage(5);
  EXPECT_FLOAT_EQ(p->overall_damage, 5);
  EXPECT_FALSE(p->can_damage);
  EXPECT_TRUE(overlay->enabled());
  seconds(0.3f);
  // Just under the limit of 12 at which a hit counts as heavy and lands inside the window.
  p->make_damage(11.9f);  // lost
  EXPECT_FLOAT_EQ(p->overall_damage, 5);
  p->make_damage(12);  // heavy: lands and opens a new window
  EXPECT_FLOAT_EQ(p->overall_damage, 17);
  seconds(0.6f);  // 0.9 s after the first hit, 0.6 s into the new window
  EXPECT_FALSE(p->can_damage);
  p->make_damage(3);
  EXPECT_FLOAT_EQ(p->overall_damage, 17);
  // Now 0.8 s into the second window, past its 0.7 s.
  seconds(0.2f);
  EXPECT_TRUE(p->can_damage);
  EXPECT_FALSE(overlay->enabled());
  // The alpha returns to 1 once the window is over; the disabled image is what keeps the overlay
  // off the screen.
  EXPECT_FLOAT_EQ(overlay->color.a, 1);
  p->make_damage(3);
  EXPECT_FLOAT_EQ(p->overall_damage, 20);
  // Of five hits three landed: 5, 12 and 3. The two lost ones gave neither a sound nor a report to
  // the HUD.
  EXPECT_EQ(voice->hits, 3);
  EXPECT_EQ(hud->health, (std::vector<int>{0, 5, 17, 20}));
}

TEST_F(PlayerHealth, OneHitOfAHundredKillsAndTheDeathIsReportedOnce) {
  start_level(3);
  p->make_damage(100);
  EXPECT_TRUE(p->is_player_dead);
  EXPECT_EQ(hud->dead, 1);
  EXPECT_EQ(camera->killed_sound, 1);
  EXPECT_TRUE(overlay->enabled());  // a dead player's screen stays red
  // Level 3 has a window of 1.05 s, so after two seconds it is the death, not the window, that
  // turns the next hits away.
  seconds(2);
  for (float d : {5.f, 50.f, 200.f}) p->make_damage(d);
  EXPECT_EQ(hud->dead, 1);
  EXPECT_FLOAT_EQ(p->overall_damage, 100);
}

TEST_F(PlayerHealth, TheHudGetsTheDamageTruncated) {
  start_level(5);
  // Truncation keeps a living player from being shown as dead: 99.9 rounded to 100 would leave a
  // health of 0 on the HUD.
  p->make_damage(99.9f);
  EXPECT_FALSE(p->is_player_dead);
  EXPECT_EQ(hud->health.back(), 99);  // shown as health 1
}

TEST_F(PlayerHealth, OverlayFadesDuringTheWindowAndVanishesWhileFrozen) {
  start_level(1);
  p->make_damage(5);
  EXPECT_FLOAT_EQ(overlay->color.a, 0.6f);
  w.step(1.f / 60.f);
  // Each frame multiplies the alpha by 0.95, so 0.6 becomes 0.57 and then 0.5415.
  EXPECT_NEAR(overlay->color.a, 0.6f * 0.95f, 1e-4f);
  w.step(1.f / 60.f);
  EXPECT_NEAR(overlay->color.a, 0.6f * 0.95f * 0.95f, 1e-4f);
  w.set_time_scale(0);  // paused: the overlay disappears and the window waits
  w.step(1.f / 60.f);
  EXPECT_FLOAT_EQ(overlay->color.a, 0);
  // Three seconds of frames are far more than level 1's window of 1.15 s, yet it stays open,
  // because it runs on scaled time and the scale is 0.
  seconds(3);
  EXPECT_FALSE(p->can_damage);
  w.set_time_scale(1);
  // The frozen frames did not count, so nearly the whole window still has to pass.
  seconds(1.2f);
  EXPECT_TRUE(p->can_damage);
}

TEST_F(PlayerHealth, TheTutorialOnLevelOneProtectsThePlayer) {
  tutorial::is_tut_running = true;
  start_level(1);
  p->make_damage(50);
  EXPECT_FLOAT_EQ(p->overall_damage, 0);
  tutorial::is_tut_running = false;
  // The flag is looked at for each hit, so clearing it ends the protection without a restart of
  // the level.
  p->make_damage(50);
  EXPECT_FLOAT_EQ(p->overall_damage, 50);
}

TEST_F(PlayerHealth, TheTutorialFlagDoesNotProtectOnLaterLevels) {
  tutorial::is_tut_running = true;
  // The flag is set as in the test before; only the level differs, and the protection needs level
  // 1 as well.
  start_level(2);
  p->make_damage(50);
  EXPECT_FLOAT_EQ(p->overall_damage, 50);
}

TEST_F(PlayerHealth, ReviveRestoresAFullyHealthyVulnerablePlayer) {
  start_level(4);
  p->make_damage(120);
  ASSERT_TRUE(p->is_player_dead);
  // The state is checked after both messages, so this test does not tell which of the two restores
  // what.
  w.send_message(p->object(), "Respwan_The_Player");
  w.send_message(p->object(), "use_medic_kit");
  EXPECT_FALSE(p->is_player_dead);
  EXPECT_TRUE(p->can_damage);
  EXPECT_FLOAT_EQ(p->overall_damage, 0);
  EXPECT_EQ(hud->health.back(), 0);
  // A light hit, so it lands only if the revive left the player vulnerable. It also opens a new
  // window, which at level 4 lasts 1 s.
  p->make_damage(4);
  EXPECT_FLOAT_EQ(p->overall_damage, 4);
  seconds(2);  // the window opened before the death is long over
  EXPECT_TRUE(p->can_damage);
}

TEST_F(PlayerHealth, KillThePlayerSwapsThePanels) {
  start_level(2);
  eng::SceneObject* cracks = w.create_object("cracks");
  cracks->set_active(false);
  eng::SceneObject* panel = w.create_object("panel");
  // The scene text names neither object, so they are handed to the controller here. They start in
  // the opposite states to those checked, cracks hidden and panel shown.
  p->scraths = cracks;
  p->ingame_panel = panel;
  p->kill_the_player();
  EXPECT_TRUE(cracks->active_self());
  EXPECT_FALSE(panel->active_self());
}

}  // namespace
