// The golden bullet: slowed flight, time-scale course, flags, kill camera return.
#include <gtest/gtest.h>

#include <vector>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "weapons/fade_in_out.h"
#include "weapons/go_back_to_player.h"
#include "weapons/golden_bullet_setter.h"
#include "weapons/golden_effect_controller.h"
#include "../startup/game_test_world.h"

namespace {

// Stands in for the soldiers and the voice player: counts what they are told.
class golden_probe : public eng::Behaviour {
 public:
  // Counters instead of flags, so that a message delivered twice would show up as 2.
  int stopped = 0, golden_voice = 0;
  void golden_shot_stop_navmesh_agent() { ++stopped; }
  void play_golden_shot() { ++golden_voice; }
  // Messages are found by these registered names, which therefore have to match what the golden
  // bullet sends.
  static void reflect(eng::ClassBuilder<golden_probe>& c) {
    c.op("golden_shot_stop_navmesh_agent", &golden_probe::golden_shot_stop_navmesh_agent)
        .op("play_golden_shot", &golden_probe::play_golden_shot);
  }
};
// Registration is what lets the scene text below create the probe by its type name.
ENG_REGISTER(golden_probe);

// The muzzle starts inactive and the camera clip does not play by itself, so seeing either one
// active proves that the launch switched it on. The clip's 5.8 s also set the length of the
// flight.
const char* kBullet = R"({"objects": [
  {"name": "golden_bullet", "components": [
     {"type": "golden_effect_controller", "cam_object": {"ref": "golden_bullet/kill_cam"}},
     {"type": "golden_bullet_starter", "barrel_obj": {"ref": "golden_bullet/barrel"},
      "muzzle": {"ref": "golden_bullet/muzzle"}},
     {"type": "MeshRenderer", "mesh": "capsule",
      "material": {"shader": "unlit", "blend": "additive", "_TintColor": [1, 0.8, 0.2, 1]}},
     {"type": "fade_in_out", "render_to_fade": {"ref": "golden_bullet"}}],
   "children": [
     {"name": "kill_cam", "position": [0, 1, -2], "components": [
        {"type": "goBack_to_player"},
        {"type": "AnimationPlayer", "play_automatically": false,
         "clips": [{"name": "cam_anim1", "length": 5.8}]}]},
     {"name": "barrel"},
     {"name": "muzzle", "active": false}]}]})";

const char* kScene = R"({"objects": [
  {"name": "player", "tag": "Player", "position": [0, 0, 0]},
  {"name": "voice", "tag": "interactive_sound", "components": [{"type": "golden_probe"}]},
  {"name": "scope", "tag": "zoom_panel"},
  {"name": "soldier", "tag": "enemy_soldier", "position": [0, 0, 200],
   "components": [{"type": "golden_probe"}]}]})";

// Holds one world per test with the player at the origin and the soldier 200 units ahead. `bullet`
// is a plain pointer that goes stale after the hit, so tests that step that far copy it into a
// reference first.
struct GoldenBullet : ::testing::Test {
  eng::World w;
  eng::SceneObject* bullet = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    // The flag is static and outlives the world, so a value left by an earlier test would leak
    // into this one.
    golden_effect_controller::is_golden_bullet = false;
    ASSERT_TRUE(w.add_scene_from_text(kScene, "golden_scene"));
    w.add_prefab_from_text("golden_bullet", kBullet);
  }
  // The bullet starts at z = 10, which leaves 190 units to a target at z = 200. No step is run
  // here, so a test can check what the two messages alone have done.
  void fire(eng::Vec3 target, eng::SceneObject* hit) {
    bullet = w.instantiate(w.prefab("golden_bullet"), {0, 0, 10}, eng::Quat::identity());
    ASSERT_TRUE(bullet);
    w.send_message(bullet, "set_final_target", eng::Value(target));
    w.send_message(bullet, "set_final_gb", eng::Value(hit));
  }
  void step() { w.step(1.f / 60.f); }
};

}  // namespace

TEST_F(GoldenBullet, FlightSlowsTimeThenRestoresItAtTheHit) {
  eng::SceneObject* soldier = w.find("soldier");
  eng::Ref<eng::SceneObject> bullet_ref;
  fire({0, 1.6f, 200}, soldier);
  bullet_ref = bullet;
  // Made: slowed, flagged, soldiers told to stop, scope overlay hidden.
  EXPECT_FLOAT_EQ(w.time_scale(), 0.5f);
  EXPECT_TRUE(golden_effect_controller::is_golden_bullet);
  EXPECT_EQ(soldier->get_component<golden_probe>()->stopped, 1);
  EXPECT_FALSE(w.find("scope", true)->active_self());
  // From (0, 0, 10) to (0, 1.6, 200) the way is (0, 1.6, 190); the bullet has to be turned along
  // it before the first step.
  EXPECT_LT(eng::distance(bullet->forward(), (eng::Vec3{0, 1.6f, 190}).normalized()), 1e-5f);

  // The time scale only falls during the flight, never below 0.1, and the
  // bullet moves straight toward the point.
  std::vector<float> course;
  eng::Vec3 last = bullet->position();
  int frames = 0;
  float time_of_flight = 0, tint_alpha = -1;
  bool cam_was_playing = false;
  while (bullet_ref && !bullet_ref->is_destroy_pending() && frames < 600) {
    step();
    ++frames;
    // The step may have brought the hit, which sets the time scale back to 1. Leaving before the
    // samples are taken keeps that value out of `course`, which has to fall throughout, and keeps
    // the last flight values in the variables checked below.
    if (!bullet_ref || bullet_ref->is_destroy_pending()) break;
    time_of_flight = bullet_ref->get_component<golden_effect_controller>()->time_of_lerper;
    auto* cam_anim = bullet_ref->find_child("kill_cam")->get_component<eng::AnimationPlayer>();
    cam_was_playing = cam_was_playing || cam_anim->is_playing(eng::Name("cam_anim1"));
    tint_alpha = bullet_ref->get_component<eng::MeshRenderer>()
                     ->material()
                     .get_color(eng::Name("_TintColor"))
                     .a;
    course.push_back(w.time_scale());
    eng::Vec3 p = bullet_ref->position();
    EXPECT_GE(p.z, last.z);
    last = p;
  }
  ASSERT_FALSE(course.empty());
  for (size_t i = 1; i < course.size(); ++i) EXPECT_LE(course[i], course[i - 1]);
  EXPECT_GE(course.back(), golden_effect_controller::kSlowestTimeScale);
  // Without this check a scale that stayed at 0.5 throughout would also pass the test for never
  // rising.
  EXPECT_LT(course.back(), 0.5f);
  // Clip length 5.8 s: 0.4 game seconds of flight, with the clip at 2.5x.
  EXPECT_FLOAT_EQ(time_of_flight, 5.8f / 14.5f);
  EXPECT_TRUE(cam_was_playing);
  // The trail's tint fades in at 0.7 per game second from 0.
  EXPECT_NEAR(tint_alpha, 0.7f * 5.8f / 14.5f, 0.02f);
  // At the hit: normal time, flag cleared, scope back, voice line played once.
  EXPECT_FLOAT_EQ(w.time_scale(), 1.f);
  EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
  EXPECT_TRUE(w.find("scope", true)->active_self());
  EXPECT_EQ(w.find("voice")->get_component<golden_probe>()->golden_voice, 1);
  // Flight time 0.4 game seconds at 0.5..0.1 time scale: 48 to 240 frames.
  EXPECT_GT(frames, 48);
  EXPECT_LT(frames, 240);
  // The loop can end with the bullet merely marked for destruction; one more step lets the removal
  // take place.
  step();
  EXPECT_FALSE(bullet_ref);
}

TEST_F(GoldenBullet, KillCameraReturnsToThePlayerAndIsRemoved) {
  fire({0, 1.6f, 200}, w.find("soldier"));
  // All three children are looked up before the first step, because they are detached from the
  // bullet during its flight and can't be reached through it afterwards.
  eng::Ref<eng::SceneObject> cam = bullet->find_child("kill_cam");
  eng::Ref<eng::SceneObject> barrel = bullet->find_child("barrel");
  eng::Ref<eng::SceneObject> muzzle = bullet->find_child("muzzle");
  step();
  // Barrel and flash are left at the weapon, the flash shown.
  ASSERT_TRUE(barrel && muzzle);
  EXPECT_EQ(barrel->parent(), nullptr);
  EXPECT_TRUE(muzzle->active_self());
  int frames = 0;
  while (cam && !cam->get_component<goBack_to_player>()->start_going_back && frames++ < 600) step();
  // The loop above also ends if the camera vanishes or the frames run out. The camera must still
  // exist at this point, since it has yet to travel back.
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->parent(), nullptr);  // freed from the bullet at the hit
  // The camera started at z = 8, two units behind the bullet, so a position past 150 shows that it
  // was carried along the flight.
  EXPECT_GT(cam->position().z, 150.f);
  while (cam && frames++ < 1200) step();
  EXPECT_FALSE(cam);
  EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
  // The flash lasts 1 s and the barrel 0.5 s of game time from the launch.
  for (int i = 0; i < 60; ++i) step();
  // The 60 frames run at normal speed and make up 1 s by themselves, on top of the game time that
  // passed during the flight, so both lifetimes are over.
  EXPECT_FALSE(barrel);
  EXPECT_FALSE(muzzle);
}

TEST_F(GoldenBullet, KillCameraHidesTheHudAndWatchesTheKillInSlowMotionFirst) {
  w.add_scene_from_text(R"({"objects": [
    {"name": "markers", "tag": "nav_markers", "components": [{"type": "Canvas"}]}]})", "hud");
  auto* markers = w.find("markers")->get_component<eng::Canvas>();
  fire({0, 1.6f, 200}, w.find("soldier"));
  eng::Ref<eng::SceneObject> cam = bullet->find_child("kill_cam");
  auto* back = cam->get_component<goBack_to_player>();
  // Set before the hit, so that the hold which begins there lasts 1 s, or 60 frames.
  back->hold_time = 1;
  step();
  EXPECT_FALSE(markers->enabled()) << "the HUD is out of the way from the first frame";
  int frames = 0;
  while (!back->holding() && frames++ < 600) step();
  ASSERT_TRUE(back->holding());
  // One real second at the hold's pace: the camera draws back from the hit
  // along the line of flight and keeps the kill in view.
  const eng::Vec3 hit{0, 1.6f, 200};
  eng::Vec3 at_hit = cam->position();
  // Half of the hold. The time scale is compared after every step, so a jump back to normal speed
  // in the middle would be caught.
  for (int i = 0; i < 30; ++i) {
    step();
    EXPECT_FLOAT_EQ(w.time_scale(), back->hold_time_scale);
  }
  EXPECT_GT(eng::distance(cam->position(), hit), eng::distance(at_hit, hit) + 0.5f);
  // The flight runs toward larger z, so a smaller z means the camera backs away toward the
  // shooter.
  EXPECT_LT(cam->position().z, at_hit.z);
  // A dot product above 0.9 keeps the hit point within about 26 degrees of the centre of the view.
  EXPECT_GT(eng::dot(cam->forward(), (hit - cam->position()).normalized()), 0.9f);
  EXPECT_FALSE(back->start_going_back);
  // Together with the 30 frames before, this makes 61, one more than the 60 of the hold.
  for (int i = 0; i < 31; ++i) step();
  EXPECT_FLOAT_EQ(w.time_scale(), 1.f);
  EXPECT_TRUE(back->start_going_back);
  while (cam && frames++ < 1200) step();
  EXPECT_FALSE(cam);
  EXPECT_TRUE(markers->enabled()) << "back with the camera's removal";

  // A pause taken during the hold is not undone by its end.
  fire({0, 1.6f, 200}, w.find("soldier"));
  back = bullet->find_child("kill_cam")->get_component<goBack_to_player>();
  back->hold_time = 0.5f;
  while (!back->holding() && frames++ < 2000) step();
  // The pause comes while the hold has its own time scale in force. If the end of the hold simply
  // wrote 1, the game would start running behind the pause.
  w.set_time_scale(0);
  // 40 frames are 0.67 s of real time, longer than the 0.5 s hold.
  for (int i = 0; i < 40; ++i) step();
  EXPECT_FLOAT_EQ(w.time_scale(), 0.f);
}

TEST_F(GoldenBullet, TargetGoneDuringTheFlightStillEndsTheSlowMotion) {
  eng::Ref<eng::SceneObject> bullet_ref;
  fire({0, 1.6f, 200}, w.find("soldier"));
  bullet_ref = bullet;
  // Five frames at half speed or slower are at most 0.04 of the 0.4 game seconds, so the bullet is
  // still well on its way when the soldier is removed.
  for (int i = 0; i < 5; ++i) step();
  w.destroy(w.find("soldier"));
  int frames = 0;
  while (bullet_ref && frames++ < 600) step();
  EXPECT_FALSE(bullet_ref);
  EXPECT_FLOAT_EQ(w.time_scale(), 1.f);
  EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
}

TEST_F(GoldenBullet, SetterClearsAFlagLeftFromTheLastMission) {
  golden_effect_controller::is_golden_bullet = true;
  w.create_object("setter")->add_component<golden_bullet_setter>();
  // The component is given a frame to run before the flag is read.
  step();
  EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
}

TEST_F(GoldenBullet, TintFadeStopsAtHalfOpacity) {
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [{"name": "trail", "components": [
      {"type": "MeshRenderer", "material": {"_TintColor": [1, 0.8, 0.2, 1]}},
      {"type": "fade_in_out", "render_to_fade": {"ref": "trail"}}]}]})",
                                    "trail"));
  eng::SceneObject* trail = w.find("trail");
  auto tint = [&] {
    return trail->get_component<eng::MeshRenderer>()->material().get_color(eng::Name("_TintColor"));
  };
  // Despite its name the message makes the tint appear: alpha drops from 1 to 0 at once and then
  // climbs, while the colour itself stays as it was.
  w.send_message(trail, "fade_out");
  EXPECT_FLOAT_EQ(tint().a, 0.f);
  EXPECT_FLOAT_EQ(tint().g, 0.8f);
  // At 0.7 per second the tint needs 0.71 s, about 43 frames, to reach 0.5. The 120 frames would
  // carry it on to 1.4 if nothing stopped it.
  for (int i = 0; i < 120; ++i) step();
  EXPECT_FLOAT_EQ(tint().a, 0.5f);
  EXPECT_FALSE(trail->get_component<fade_in_out>()->is_fade_out);
}

// The flight runs at chest height and ends at z = 19.8, the near surface of the chest's sphere (20
// - 0.2). The chest is therefore the part that is struck, and the leg, 0.9 lower, gets the weaker
// push. Gravity is off for both, so their speed along z comes from the push alone.
TEST(GoldenBulletHit, ThrowsTheLooseBodyBackAlongTheFlight) {
  golden_effect_controller::is_golden_bullet = false;
  gametest::GameWorld g;
  ASSERT_TRUE(g->add_prefab_from_text("golden_bullet", kBullet));
  ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
    {"name": "player", "tag": "Player"},
    {"name": "soldier", "tag": "enemy_soldier", "position": [0, 0, 20], "children": [
      {"name": "chest", "position": [0, 1.4, 0], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
      {"name": "leg", "position": [0, 0.5, 0], "components": [
        {"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
      {"name": "held", "position": [0, 1, 0.5], "components": [
        {"type": "Rigidbody", "is_kinematic": true}, {"type": "SphereCollider", "radius": 0.1}]}]}]})",
                                     "target"));
  // One frame passes with the soldier in place before the bullet is made.
  g.frames(1);
  eng::SceneObject* bullet =
      g->instantiate(g->prefab("golden_bullet"), {0, 1.4f, 0}, eng::Quat::identity());
  g->send_message(bullet, "set_final_target", eng::Value(eng::Vec3{0, 1.4f, 19.8f}));
  g->send_message(bullet, "set_final_gb", eng::Value(g->find("soldier")));
  eng::Ref<eng::SceneObject> b = bullet;
  for (int i = 0; i < 600 && b; ++i) g.frames(1);
  // The velocities mean something just after the hit, so a bullet still flying when the frames run
  // out ends the test here.
  ASSERT_FALSE(b);
  auto v = [&](const char* n) { return g->find(n)->get_component<eng::Rigidbody>()->velocity(); };
  EXPECT_NEAR(v("soldier/chest").z, golden_effect_controller::kHitPush, 0.5f) << "hit hardest";
  EXPECT_NEAR(v("soldier/leg").z, golden_effect_controller::kBodyPush, 0.5f);
  EXPECT_NEAR(v("soldier/held").length(), 0, 1e-4f) << "a part still held by animation is left";
}
