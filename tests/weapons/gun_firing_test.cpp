// Guns: the fire gate, the damage decision of the centre ray, the alarm, the
// golden-bullet hand-off, the miss penalty and the bolt / cooldown / reload /
// running states with their ammunition counters.
#include <gtest/gtest.h>

#include "mission/game_manager.h"
#include "weapons/enemy_damage_manager.h"
#include "weapons/fps_input_controller.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/player_bullet_mover.h"
#include "weapons_fixture.h"

using weapontest::count_heard;
using weapontest::PlayerWorld;

namespace {

// These numbers are used as the stored selection, as the index in the gun list and inside setting
// names, such as "weapon_1_damage" for the sniper.
constexpr int kAutomaticRifle = 0, kSniper = 1, kRocketLauncher = 2;
// Head and body are two heights on the same soldier, 30 units ahead; the wall stands to the side,
// and the sky point has nothing behind it.
const eng::Vec3 kHead{0, 2.0f, 30}, kBody{0, 1.0f, 30}, kWall{6, 1.6f, 30}, kSky{0, 50, 30};

// The player with a sniper or another gun, two soldiers and a wall ahead.
struct Range {
  PlayerWorld pw;
  Gun* g = nullptr;
  // The settings are written before the scene is built because the guns take them over when they
  // start. `extra` is pasted into the object list right after the wall, so it has to begin with a
  // comma.
  void equip(int weapon, int clip_level = 1, const std::string& extra = "") {
    pw->settings().set_int("weapon_sel_1", weapon);
    pw->settings().set_int("weapon_" + std::to_string(weapon) + "_clipsize", clip_level);
    pw.build("[" + weapontest::dummy("soldier", {0, 0, 30}) + "," +
             weapontest::dummy("soldier_2", {-8, 0, 30}) + "," +
             weapontest::block("wall", "wall", {6, 1.6f, 31}) + extra + "]");
    g = pw.current();
    ASSERT_TRUE(g);
  }
  // Fires as soon as the gate opens; false if it stays shut for `max_frames`.
  bool shoot_when_ready(int max_frames = 600) {
    // A shot that goes off changes `timefire`, while a refused one leaves it alone, and that is
    // how the two are told apart. The method returns before stepping again, so the new bullet has
    // not moved yet when the caller inspects it.
    for (int i = 0; i < max_frames; ++i) {
      float before = g->timefire;
      g->Shoot();
      if (g->timefire != before) return true;
      pw.frames(1);
    }
    return false;
  }
  player_bullet_mover* last_bullet() {
    player_bullet_mover* found = nullptr;
    // Bullets already marked for destruction are skipped; of the others the last in root order
    // wins. The result is null when no bullet is in flight.
    for (eng::SceneObject* r : pw->roots())
      if (auto* b = r->get_component<player_bullet_mover>(); b && !r->is_destroy_pending()) found = b;
    return found;
  }
  float health(const char* who) { return pw.find<enemy_damage_manager>(who)->total_health; }
};

struct GunFiring : ::testing::Test, Range {
  // Mission 3 takes the damage from the stored weapon level, whereas mission 2 uses a flat value.
  // The number is static, so TearDown puts it back to 0.
  void SetUp() override { GameManager::level_no = 3; }
  void TearDown() override { GameManager::level_no = 0; }
};

}  // namespace

TEST_F(GunFiring, CentreRayDecidesTheDamageTheBulletDelivers) {
  equip(kSniper);
  ASSERT_EQ(g->gun_damage, 100);  // damage level 1 on mission 3
  struct Case {
    eng::Vec3 aim;
    float damage;
    const char* target;
  } cases[] = {{kHead, 1100, "soldier"}, {kBody, 100, "soldier"}, {kWall, 0, "wall"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The soldier is shared by all the cases and keeps its losses, so each case compares with the
    // health it found.
    float before = pw.find<enemy_damage_manager>("soldier")->total_health;
    pw.aim_at(c.aim);
    ASSERT_TRUE(shoot_when_ready());
    player_bullet_mover* b = last_bullet();
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->damage_is, c.damage);
    EXPECT_EQ(b->target_object->name(), c.target) << "soldier parts resolve to the soldier";
    EXPECT_NEAR(eng::distance(b->target, c.aim), 0, 0.7f);  // hit point plus scatter
    // The flight itself takes 0.06 s; the rest is room for the hit to be dealt.
    pw.seconds(0.3);  // 30 units at 500 per second
    // The first letter tells the two targets apart: 's' for the soldier, who loses the damage, and
    // 'w' for the wall, whose case must leave the soldier unharmed.
    EXPECT_FLOAT_EQ(health("soldier"), before - (c.target[0] == 's' ? c.damage : 0));
  }
  EXPECT_EQ(Gun::head_shot_count, 0) << "no head-shot blip in this scene, so none counted";
  EXPECT_TRUE(eng::logging::captured_contains("head shot blip is missing"));
}

TEST_F(GunFiring, EarlyMissionsHitForAFlat150) {
  GameManager::level_no = 2;
  // A damage level above the first is stored to show that it has no effect in an early mission.
  pw->settings().set_int("weapon_1_damage", 3);
  equip(kSniper);
  EXPECT_EQ(g->gun_damage, 150);
  pw.aim_at(kHead);
  ASSERT_TRUE(shoot_when_ready());
  // The 1000 for a head shot still comes on top: 150 + 1000.
  EXPECT_FLOAT_EQ(last_bullet()->damage_is, 1150);
}

TEST_F(GunFiring, FirstHitAlarmsEverySoldierOnce) {
  equip(kSniper);
  // Both soldiers get a probe, so one alarm counts as 2 and a second alarm would make it 4.
  pw.find<enemy_damage_manager>("soldier")->object()->add_component<weapontest::weapon_probe>();
  pw.find<enemy_damage_manager>("soldier_2")->object()->add_component<weapontest::weapon_probe>();
  pw.aim_at(kSky);
  ASSERT_TRUE(shoot_when_ready());
  EXPECT_EQ(count_heard("start_shooting"), 0) << "a shot at nothing alarms nobody";
  EXPECT_FALSE(Gun::flag_alarmed);
  pw.aim_at(kWall);
  ASSERT_TRUE(shoot_when_ready());
  EXPECT_TRUE(Gun::flag_alarmed);
  EXPECT_EQ(count_heard("start_shooting"), 2);
  ASSERT_TRUE(shoot_when_ready());
  EXPECT_EQ(count_heard("start_shooting"), 2);
  // Arriving at a new assault point lets the next hit alarm again.
  g->active_panel();
  EXPECT_FALSE(Gun::flag_alarmed);
}

TEST_F(GunFiring, TwoMissesInARowAfterTheAlarmCostASniperHealth) {
  struct Case {
    int mission;
    // The cost is 12 up to mission 7 and 6 from mission 8 on; the cases sit on both sides of that
    // border.
    float cost;
  } cases[] = {{3, 12}, {7, 12}, {8, 6}, {9, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    GameManager::level_no = c.mission;
    // Hides the fixture's own range. Each case needs a fresh gun, soldiers and message counts, and
    // the mission number has to be set before they are built.
    Range r;
    r.equip(kSniper);
    r.pw.player->add_component<weapontest::weapon_probe>();
    r.pw.aim_at(kSky);
    ASSERT_TRUE(r.shoot_when_ready());
    ASSERT_TRUE(r.shoot_when_ready());
    EXPECT_EQ(count_heard("make_damage"), 0) << "shots at nothing never count";
    r.pw.aim_at(kWall);
    ASSERT_TRUE(r.shoot_when_ready());
    EXPECT_EQ(count_heard("make_damage"), 0);
    ASSERT_TRUE(r.shoot_when_ready());
    ASSERT_EQ(count_heard("make_damage"), 1);
    EXPECT_FLOAT_EQ(weapontest::last_heard("make_damage")->arg, c.cost);
    // A hit on a soldier in between starts the count again.
    ASSERT_TRUE(r.shoot_when_ready());
    r.pw.aim_at(kBody);
    ASSERT_TRUE(r.shoot_when_ready());
    r.pw.aim_at(kWall);
    ASSERT_TRUE(r.shoot_when_ready());
    EXPECT_EQ(count_heard("make_damage"), 1);
    // This counter also includes the shots at nothing: two at the sky and four at the wall make 6,
    // and the body hit is left out.
    EXPECT_EQ(r.g->bullet_missed, 6);
  }
}

TEST_F(GunFiring, BoltActionFiresItsLoadsThenReloads) {
  equip(kSniper, 3);
  ASSERT_EQ(g->clip_size_bullets, 3);
  ASSERT_EQ(g->Clip, 3);
  pw.aim_at(kWall);
  int shots = 0, bolts = 0, reloads = 0, last_state = g->gunState;
  std::vector<float> shot_times;
  // Fire whenever the gate is open until the first reload has finished.
  for (int frame = 0; frame < 60 * 40 && reloads < 1; ++frame) {
    float before = g->timefire;
    g->Shoot();
    if (g->timefire != before) {
      ++shots;
      shot_times.push_back(g->timefire);
    }
    pw.frames(1);
    if (g->gunState != last_state) {
      // State 2 is the bolt action and is counted on entry, so staying in it for many frames adds
      // just one. A reload counts when state 4 gives way to 0.
      bolts += g->gunState == 2;
      reloads += last_state == 4 && g->gunState == 0;
      last_state = g->gunState;
    }
    if (g->gunState == 4) {
      EXPECT_EQ(g->Clip, 0);
    }
  }
  // Four loads of three shots make 12. The three bolt actions lie between them, which matches Clip
  // going from 3 down to 0 before the reload.
  EXPECT_EQ(shots, 12) << "three shots per load, the first load and three more";
  EXPECT_EQ(bolts, 3);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(g->Clip, 3) << "a reload restores ClipSize loads";
  EXPECT_EQ(g->AmmoPack, 90) << "InfinityAmmo leaves the reserve alone";
  // The shots of one load are the cooldown apart.
  ASSERT_GE(shot_times.size(), 3u);
  // The trigger is tried once per frame, so a shot can come slightly after the cooldown ends; the
  // tolerance is two and a half frames.
  EXPECT_NEAR(shot_times[1] - shot_times[0], g->CooldownTime, 2.5f / 60);
  EXPECT_NEAR(shot_times[2] - shot_times[1], g->CooldownTime, 2.5f / 60);
}

TEST_F(GunFiring, AutomaticRifleFires61ShotsThenReloadsWithAFullCountShown) {
  equip(kAutomaticRifle, 1);
  ASSERT_EQ(g->clip_size_bullets, 60);
  pw.aim_at(kWall);
  int shots = 0;
  // The loop ends as soon as the state leaves 0. Reaching 61 shots therefore also shows that this
  // rifle stays in state 0 between shots, unlike the sniper, which enters state 1.
  for (int frame = 0; frame < 60 * 20 && g->gunState == 0; ++frame) {
    float before = g->timefire;
    g->Shoot();
    if (g->timefire != before) {
      ++shots;
      EXPECT_EQ(g->AmmoIn, 60) << "the display stays full";
    }
    pw.frames(1);
  }
  EXPECT_EQ(shots, 61);
  EXPECT_EQ(g->Clip, 0);
  // Time enough for the reload to finish and bring the gun back to state 0.
  pw.seconds(2);
  EXPECT_EQ(g->gunState, 0);
  EXPECT_EQ(g->Clip, 60);
}

TEST_F(GunFiring, RocketReloadsUseUpTheReserve) {
  pw->settings().set_int("rocket_count", 1);
  equip(kRocketLauncher, 1);
  // Clip-size level 1 and one stored rocket give 2, and the HUD is told the same number.
  ASSERT_EQ(g->AmmoPack, 2) << "clip-size level plus the stored rockets";
  EXPECT_FLOAT_EQ(weapontest::last_heard("update_rocket_value")->arg, 2);
  pw.aim_at(kWall);
  int shots = 0;
  // Runs the full 20 s without leaving early, so a fourth rocket would be noticed.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    float before = g->timefire;
    g->Shoot();
    shots += g->timefire != before;
    pw.frames(1);
  }
  EXPECT_EQ(shots, 3) << "the loaded rocket and the two of the reserve";
  EXPECT_EQ(g->AmmoPack, 0);
  EXPECT_EQ(count_heard("rocket_used"), 3);
  EXPECT_FALSE(g->rocket->active_self());
  EXPECT_GT(count_heard("rocket_finished"), 0) << "an empty launcher tells the HUD every frame";
}

TEST_F(GunFiring, ReloadIsOnlyTakenWhenReady) {
  equip(kSniper, 2);
  pw.aim_at(kWall);
  ASSERT_TRUE(shoot_when_ready());
  // State 1 is the cooldown after a shot and state 0 is ready.
  ASSERT_EQ(g->gunState, 1);
  g->Reload();
  EXPECT_EQ(g->gunState, 1) << "no reload during the cooldown";
  // Longer than the sniper's 0.8 s cooldown.
  pw.seconds(1);
  ASSERT_EQ(g->gunState, 0);
  g->Reload();
  // State 3 is the reload being asked for; the gun takes it up on its next frame and moves to
  // state 4.
  EXPECT_EQ(g->gunState, 3);
  pw.frames(1);
  EXPECT_EQ(g->gunState, 4);
}

TEST_F(GunFiring, RunningHoldsFireAndStoppingResumesOrRestartsTheReload) {
  equip(kSniper);
  struct Case {
    int state_before, state_after;
  } cases[] = {{0, 0}, {4, 3}, {1, 0}};
  for (const Case& c : cases) {
    g->gunState = c.state_before;
    g->run();
    // 100 is the running state. It replaces the earlier one, so run has to remember what stop
    // needs.
    EXPECT_EQ(g->gunState, 100);
    EXPECT_TRUE(g->anim_controller->get_bool("running"));
    float before = g->timefire;
    pw.frames(30);
    g->Shoot();
    EXPECT_EQ(g->timefire, before) << "no shot while running";
    g->stop();
    EXPECT_EQ(g->gunState, c.state_after) << "from " << c.state_before;
  }
  // Running zooms out first.
  g->gunState = 0;
  // Zooms in from the ready state, so that run has a zoom to end.
  g->Zoom();
  g->run();
  EXPECT_FALSE(Gun::Zooming);
}

TEST_F(GunFiring, HoldingFireWithABoltActionFiresOnceThenWhenReady) {
  equip(kSniper, 2);
  pw.aim_at(kWall);
  auto* input = pw.player->get_component<FPSInputController>();
  std::vector<uint64_t> shot_frames;
  // 90 frames are 1.5 s. Shots come at the press and about 0.8 s later; a third would be due at
  // 1.6 s, just after the loop.
  for (int frame = 0; frame < 90; ++frame) {
    float before = g->timefire;
    input->shoot_pressed();  // what the held fire button does each frame
    if (g->timefire != before) shot_frames.push_back(pw->time().frame_count);
    pw.frames(1);
  }
  ASSERT_EQ(shot_frames.size(), 2u) << "once at the press, once after the 0.8 s cooldown";
  EXPECT_NEAR(double(shot_frames[1] - shot_frames[0]) / 60, 0.8, 2.5 / 60);
}

TEST_F(GunFiring, HeldFireWaitsWhileAGoldenBulletFliesAndStopsAtTheMissionsEnd) {
  struct Hold {
    // Points at the static flag that blocks fire, so one loop covers both reasons. The flag is
    // lowered again in the same pass, because the next case and later tests share it.
    const char* why;
    bool* flag;
  } holds[] = {{"golden bullet", &golden_effect_controller::is_golden_bullet},
               {"game over", &GameManager::game_over}};
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.why);
    Range r;
    r.equip(kAutomaticRifle);
    r.pw.aim_at(kWall);
    auto* input = r.pw.player->get_component<FPSInputController>();
    *h.flag = true;
    float before = r.g->timefire;
    // Half a second of held fire with the gun loaded and aimed, so the raised flag is what keeps
    // it silent.
    for (int frame = 0; frame < 30; ++frame) {
      input->shoot_pressed();
      r.pw.frames(1);
    }
    EXPECT_EQ(r.g->timefire, before) << "fired while held";
    *h.flag = false;
    // The button is still held as before; the first shot ends the loop, and it has to come within
    // 30 frames.
    for (int frame = 0; frame < 30 && r.g->timefire == before; ++frame) {
      input->shoot_pressed();
      r.pw.frames(1);
    }
    EXPECT_NE(r.g->timefire, before) << "the fire did not come back";
  }
}

TEST_F(GunFiring, HeadShotsSoFarSurviveAWeaponSwitch) {
  equip(kSniper);
  // The count is static and shared by all guns, so it is simply set here and cleared again at the
  // end.
  Gun::head_shot_count = 3;
  // The first start of another gun in this mission.
  pw.handdle->SwitchGun(kAutomaticRifle);
  // Lets the newly shown gun go through its first start, the moment at which a reset would wipe
  // the count.
  pw.frames(2);
  ASSERT_EQ(pw.handdle->GunIndex, kAutomaticRifle);
  EXPECT_EQ(Gun::head_shot_count, 3) << "the results would under-count them";
  Gun::head_shot_count = 0;
}

TEST_F(GunFiring, TheShotAtTheLastSoldierBecomesAGoldenBullet) {
  struct Case {
    int weapon;
    // The rocket launcher fires its ordinary bullet along with the golden one, while the sniper
    // fires the golden one alone.
    bool plain_bullet_too;
  } cases[] = {{kSniper, false}, {kRocketLauncher, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    Range r;
    // The template carries nothing but a recording probe, so the two hand-off messages can be read
    // back without a real flight.
    r.pw->add_prefab_from_text("golden_probe", R"({"objects": [{"name": "golden_probe",
        "components": [{"type": "weapon_probe"}]}]})");
    r.equip(c.weapon);
    r.g->golden_bullet_obj = r.pw->prefab("golden_probe");
    // Two soldiers: an ordinary bullet.
    r.pw.aim_at(kHead);
    ASSERT_TRUE(r.shoot_when_ready());
    EXPECT_EQ(count_heard("set_final_target"), 0);
    ASSERT_TRUE(r.last_bullet());
    // The first bullet has to be gone by now, or the last check would find it and take it for a
    // second one fired with the golden bullet.
    r.pw.seconds(1);
    // One soldier left: the golden bullet flies to the hit point.
    r.pw->destroy(r.pw->find("soldier_2"));
    // The removed soldier must have left the world before the next shot, because the gun decides
    // by how many soldiers remain.
    r.pw.frames(1);
    ASSERT_TRUE(r.shoot_when_ready());
    ASSERT_EQ(count_heard("set_final_target"), 1);
    EXPECT_NEAR(weapontest::last_heard("set_final_target")->point.y, kHead.y, 0.2f);
    // The ray strikes a part of the soldier, but the message names the soldier itself.
    EXPECT_EQ(weapontest::last_heard("set_final_gb")->other, "soldier");
    EXPECT_EQ(r.last_bullet() != nullptr, c.plain_bullet_too);
  }
}

TEST_F(GunFiring, WithoutAGoldenBulletTemplateTheLastSoldierGetsAPlainBullet) {
  equip(kSniper);
  g->golden_bullet_obj = nullptr;  // the rifles carry the golden bullet template
  pw->destroy(pw->find("soldier_2"));
  pw.frames(1);
  pw.aim_at(kHead);
  ASSERT_TRUE(shoot_when_ready());
  ASSERT_TRUE(last_bullet());
  // The full head-shot damage, 100 + 1000, shows that the fallback is an ordinary shot and not a
  // weaker one.
  EXPECT_FLOAT_EQ(last_bullet()->damage_is, 1100);
}
