// The golden bullet's sounds: fire, flight (looping) and hit, the "Sound"
// mute, and the freed audio player removed 0.5 s after the hit.
#include <gtest/gtest.h>

#include "enemies/enemy_damage.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"
#include "weapons/bullet_manager.h"
#include "weapons/enemy_damage_manager.h"
#include "weapons/golden_bullet_sounds.h"

namespace {

// The AudioSource sits on a child, not on the bullet itself, so that it can be detached and go on
// playing the hit after the bullet has removed itself.
const char* kBullet = R"({"objects": [
  {"name": "golden_bullet", "components": [
     {"type": "golden_effect_controller"},
     {"type": "golden_bullet_starter"},
     {"type": "golden_bullet_sounds", "audio_player": {"ref": "golden_bullet/audio"}}],
   "children": [{"name": "audio", "components": [{"type": "AudioSource"}]}]}]})";

// The two references turn false once their object is destroyed, and the tests use that to see
// removal. Raw pointers would dangle here, since both objects go while the world is stepped.
struct GoldenSounds : ::testing::Test {
  eng::World w;
  eng::Ref<eng::SceneObject> bullet, audio;
  // At 48000 samples per second the clips last 0.1 s (4800), 2 s (96000) and 0.2 s (9600).
  eng::AudioClipRef fire = eng::make_clip("fire", std::vector<float>(4800, 0.1f), 48000);
  eng::AudioClipRef fly = eng::make_clip("fly", std::vector<float>(96000, 0.1f), 48000);
  eng::AudioClipRef hit = eng::make_clip("hit", std::vector<float>(9600, 0.1f), 48000);
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    w.add_prefab_from_text("golden_bullet", kBullet);
    w.create_object("target", nullptr)->set_tag("enemy_soldier");
  }
  // The clips are assigned before the first step, and the audio child is looked up now because it
  // leaves the bullet during that step and could not be found through it later. The two messages
  // give the point to fly to and the object that is hit.
  golden_bullet_sounds* fire_bullet() {
    bullet = w.instantiate(w.prefab("golden_bullet"), {0, 0, 0}, eng::Quat::identity());
    auto* s = bullet->get_component<golden_bullet_sounds>();
    s->bullet_fire_sound = fire;
    s->bullet_moving_sound = fly;
    s->bullet_hit_sound = hit;
    audio = bullet->find_child("audio");
    w.send_message(bullet.get(), "set_final_target", eng::Value(eng::Vec3{0, 0, 5}));
    w.send_message(bullet.get(), "set_final_gb", eng::Value(w.find("target")));
    return s;
  }
  // Null once the player is gone, so a test may use the result directly just while `audio` is
  // still true.
  eng::AudioSource* source() { return audio ? audio->get_component<eng::AudioSource>() : nullptr; }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  // Steps until the bullet has hit (it removes itself then).
  int fly_to_hit() {
    // Counts the steps taken. The limit of 600 is 10 s of real time; reaching it ends the loop
    // without failing, so the caller's own checks have to notice a bullet that never arrives.
    int frames = 0;
    while (bullet && frames++ < 600) step();
    return frames;
  }
};

}  // namespace

TEST_F(GoldenSounds, FlightLoopsThenTheHitPlaysAndThePlayerGoes) {
  fire_bullet();
  step();
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->parent(), nullptr);  // freed from the bullet
  EXPECT_EQ(source()->clip, fly);
  EXPECT_TRUE(source()->loop);
  EXPECT_TRUE(source()->is_playing());
  fly_to_hit();
  ASSERT_TRUE(audio);
  EXPECT_EQ(source()->clip, hit);
  EXPECT_FALSE(source()->loop);
  step(25);  // 0.4 s
  EXPECT_TRUE(audio);
  // 25 frames are 0.42 s and these 8 bring it to 0.55 s, so the two checks lie on either side of
  // the 0.5 s removal.
  step(8);
  EXPECT_FALSE(audio);
}

TEST_F(GoldenSounds, MutedEffectsAreSilentAndThePlayerStillGoes) {
  // Here "yes" means muted. It is stored before the bullet is made, so both the flight and the hit
  // sound have to respect it.
  w.settings().set_string("Sound", "yes");
  fire_bullet();
  step();
  EXPECT_FALSE(source()->is_playing());
  fly_to_hit();
  EXPECT_FALSE(source()->is_playing());
  step(33);
  EXPECT_FALSE(audio);
}

TEST_F(GoldenSounds, SoundsSwitchedOffLeaveNoPlayerBehind) {
  bullet_manager::Instance()->is_sound_on = false;
  fire_bullet();
  step();
  EXPECT_FALSE(source()->is_playing());
  fly_to_hit();
  step(33);
  EXPECT_FALSE(audio);
  // The manager is reached through a static accessor, so the switch is put back for whatever uses
  // it next.
  bullet_manager::Instance()->is_sound_on = true;
}

TEST_F(GoldenSounds, OnlyASoldierOrABodyPartTakesTheTenThousand) {
  // A soldier's health behaviour on an object that is neither tagged as a
  // soldier nor as a body part: the sequence plays, nothing is dealt.
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
      {"name": "scenery", "tag": "wall", "components": [{"type": "enemy_damage"}]},
      {"name": "soldier", "tag": "enemy_soldier", "children": [
         {"name": "torso", "tag": "body", "components": [{"type": "enemy_damage"}]}]}]})",
                                    "targets"));
  struct Case {
    const char* hit;
    // Starting from 100, the 10000 of the golden bullet leaves 100 - 10000 = -9900.
    int health_after;
  } cases[] = {{"scenery", 100}, {"soldier/torso", -9900}};
  for (const Case& c : cases) {
    fire_bullet();
    // Replaces the "target" that fire_bullet has just sent; no step has run in between, so the
    // flight starts with this object.
    w.send_message(bullet.get(), "set_final_gb", eng::Value(w.find(c.hit)));
    fly_to_hit();
    EXPECT_EQ(w.find(c.hit)->get_component<enemy_damage>()->health_value, c.health_after) << c.hit;
  }
}

TEST_F(GoldenSounds, PlainVariantDeliversTheManagersDamageToEnemies) {
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
      {"name": "plain", "components": [{"type": "simple_bullet_mover"}]},
      {"name": "crate", "tag": "enemy", "position": [0, 0, 20],
       "components": [{"type": "enemy_damage_manager", "total_health": 500}]}]})",
                                    "plain"));
  bullet_manager::Instance()->set_bullet_damage_capacity(120);
  eng::SceneObject* crate = w.find("crate");
  w.send_message(w.find("plain"), "set_final_target", eng::Value(eng::Vec3{0, 0, 20}));
  w.send_message(w.find("plain"), "set_final_gb", eng::Value(crate));
  // Taken before stepping because the bullet destroys itself at the hit. The crate can stay a raw
  // pointer: it loses 120 of 500 and survives with 380.
  eng::Ref<eng::SceneObject> plain = w.find("plain");
  step(3);  // 1000 units per second: there within two frames
  EXPECT_FALSE(plain);
  EXPECT_FLOAT_EQ(crate->get_component<enemy_damage_manager>()->total_health, 380.f);
}
