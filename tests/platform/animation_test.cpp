// Animation service: controller files, the state machine, clip players.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/world.h"

using namespace eng;

namespace {

// Drives animators and clip players frame by frame and reads their state back. Controller JSON is
// parsed into a controller that an Animator holds; the tests set its parameters, step the world so
// that the animation system can apply transitions, and then look at the current state.
// AnimationPlayer needs no controller and works from its own clip list. Time moves only through
// world steps, so a parameter change shows after the next step, whereas play and stop act at once.
// Failures are checked through the captured log, which is cleared just before the calls of
// interest.
WorldConfig repo_data() {
  WorldConfig cfg;
  cfg.data_dir = std::string(SNIPER_TEST_DIR) + "/../data";
  return cfg;
}

class AnimationTest : public ::testing::Test {
 protected:
  // The system has to be in the world before the first step, since it is what advances animators
  // and players here.
  AnimationTest() : w(repo_data()) { w.add_system(std::make_unique<AnimationSystem>()); }
  // Whole frames of 0.1 s.
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest frame, so float error cannot drop one: 1.7 s gives 17.5,
    // cut to 17 frames.
    for (int i = 0, n = static_cast<int>(s * 10 + 0.5f); i < n; ++i) w.step(0.1f);
  }
  Animator* animator(const char* text) {
    SceneObject* o = w.create_object("soldier");
    auto* a = o->add_component<Animator>();
    // The controller is set after the component is added, and the tests read its first listed
    // state, without a step in between.
    a->controller = parse_animator_controller(text, "test controller");
    return a;
  }
  World w;
};

// The gun rests in idle. Zooming holds it in state1 for as long as the bool is true; a shot needs
// both the trigger and ammo above 0, and returns by itself once its whole clip has run. Ammo
// starts at 3, which keeps the transition from any state quiet until a test sets it to 0. Nothing
// leads out of empty.
const char* kGun = R"({
  "parameters": [{"name": "zooming", "type": "bool"}, {"name": "fire", "type": "trigger"},
                 {"name": "ammo", "type": "int", "default": 3}],
  "states": [{"name": "idle", "tag": "ready", "length": 1, "loop": true},
             {"name": "state1", "tag": "zoom", "length": 0.5},
             {"name": "shot", "tag": "firing", "length": 0.3},
             {"name": "empty", "length": 1}],
  "transitions": [
    {"from": "idle", "to": "state1", "conditions": [{"parameter": "zooming", "mode": "if"}]},
    {"from": "state1", "to": "idle", "conditions": [{"parameter": "zooming", "mode": "if_not"}]},
    {"from": "idle", "to": "shot", "conditions": [{"parameter": "fire", "mode": "if"},
                                                  {"parameter": "ammo", "mode": "greater", "value": 0}]},
    {"from": "shot", "to": "idle", "has_exit_time": true, "exit_time": 1},
    {"from": "any", "to": "empty", "conditions": [{"parameter": "ammo", "mode": "equals", "value": 0}]}
  ]})";

}  // namespace

TEST_F(AnimationTest, BoolParameterReachesStateAndClipEndPassesOne) {
  Animator* a = animator(kGun);
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
  EXPECT_TRUE(a->current_state_info().is_tag("ready"));
  a->set_bool("zooming", true);
  w.step(0.1f);
  AnimatorStateInfo s = a->current_state_info();
  ASSERT_TRUE(s.is_name("state1"));
  EXPECT_FLOAT_EQ(s.length, 0.5f);
  // Four frames into a 0.5 s clip is about 0.4 / 0.5 = 0.8; the two frames after that bring it to
  // about 1.2.
  seconds(0.4f);
  EXPECT_LT(a->current_state_info().normalized_time, 1.f);
  seconds(0.2f);
  // A clip that is not looped holds at its end; normalised time keeps growing.
  EXPECT_GE(a->current_state_info().normalized_time, 1.f);
  EXPECT_TRUE(a->current_state_info().is_name("state1"));
  // The way back has no exit time, so the condition alone ends state1, wherever its clip stands.
  a->set_bool("zooming", false);
  w.step(0.1f);
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
}

TEST_F(AnimationTest, TriggerIsConsumedAndExitTimeReturns) {
  Animator* a = animator(kGun);
  // Ammo is still at its default of 3, so the trigger is the only condition missing.
  a->set_trigger("fire");
  w.step(0.1f);
  ASSERT_TRUE(a->current_state_info().is_tag("firing"));
  // The trigger was used: after the shot ends the gun stays idle.
  seconds(0.3f);
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
  seconds(1);
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
  // A trigger set while no transition can use it waits for one.
  a->set_int("ammo", 0);
  w.step(0.1f);
  EXPECT_TRUE(a->current_state_info().is_name("empty"));  // from any state
  a->set_trigger("fire");
  seconds(1);
  EXPECT_TRUE(a->current_state_info().is_name("empty"));
}

TEST_F(AnimationTest, SpeedScalesTimeAndCrossFadeKeepsSourceCurrent) {
  Animator* a = animator(kGun);
  a->speed = 0.5f;
  seconds(1);
  // One second at half speed covers half of the 1 s idle clip.
  EXPECT_NEAR(a->current_state_info().normalized_time, 0.5f, 1e-4f);
  a->speed = 0;  // a frozen soldier
  seconds(1);
  EXPECT_NEAR(a->current_state_info().normalized_time, 0.5f, 1e-4f);
  a->speed = 1;
  // The fade needs no transition in the controller. Until it ends, the target is reported only as
  // the next state, so code that asks for the current state still sees idle.
  a->cross_fade("empty", 0.3f);
  w.step(0.1f);
  EXPECT_TRUE(a->is_in_transition());
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
  EXPECT_TRUE(a->next_state_info().is_name("empty"));
  // With the frame before, 0.4 s have passed, more than the 0.3 s fade.
  seconds(0.3f);
  EXPECT_FALSE(a->is_in_transition());
  EXPECT_TRUE(a->current_state_info().is_name("empty"));
  // The global time scale slows controllers too.
  w.set_time_scale(0);
  a->play("state1");
  seconds(1);
  EXPECT_FLOAT_EQ(a->current_state_info().normalized_time, 0.f);
}

TEST_F(AnimationTest, LoopingExitTimeFiresEveryLoop) {
  Animator* a = animator(R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "walk", "length": 1, "loop": true}, {"name": "stop", "length": 1}],
    "transitions": [{"from": "walk", "to": "stop", "has_exit_time": true, "exit_time": 0.5,
                     "conditions": [{"parameter": "go", "mode": "if"}]}]})");
  // The exit points at 0.5 and 1.5 go by with the bool still false, so the walk carries on.
  seconds(1.7f);  // past the exit point of loop 1 and loop 2
  EXPECT_TRUE(a->current_state_info().is_name("walk"));
  a->set_bool("go", true);
  w.step(0.1f);  // nt 1.8: past 0.5 in this loop
  // Exit time is compared with the place in the present loop: 0.8 is past 0.5, so the transition
  // fires at once and does not wait for 2.5.
  EXPECT_TRUE(a->current_state_info().is_name("stop"));
}

// A walk whose clip plants its feet at 4 units a second plays as fast as its
// object moves over the ground: not at all standing, never counting a jump,
// and not slowed twice when the animator and the mover are both slowed.
TEST_F(AnimationTest, GroundSpeedParameterFollowsTheObjectsMovement) {
  struct Case {
    const char* what;
    float ground_speed;    // units a second over the ground (climbing is not counted)
    float animator_speed;
    float clip_rate;       // loops a second of the 1 s walk
  } cases[] = {
      {"at the clip's own speed", 4, 1, 1},
      {"twice as fast", 8, 1, 2},
      {"standing", 0, 1, 0},
      {"slowed to half, clip and mover both", 2, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    // A world for each case, so that no measured speed carries over from the one before.
    World world(repo_data());
    world.add_system(std::make_unique<AnimationSystem>());
    SceneObject* o = world.create_object("walker");
    auto* a = o->add_component<Animator>();
    // Loops a second are the parameter times the state's 0.25 times the animator's speed. In the
    // slowed case the parameter is 2 / 0.5 = 4, so the rate is 4 * 0.25 * 0.5 = 0.5; without that
    // division it would be 0.25, slowed twice.
    a->controller = parse_animator_controller(R"({
      "parameters": [{"name": "ground_speed", "type": "float", "ground_speed": true}],
      "states": [{"name": "walk", "length": 1, "loop": true, "speed": 0.25,
                  "speed_parameter": "ground_speed"}]})", "walk");
    a->speed = c.animator_speed;
    const float dt = 0.02f;
    auto run = [&](float seconds) {
      for (int i = 0; i < int(seconds / dt + 0.5f); ++i) {
        // The x and z parts, 0.6 and 0.8, make a ground length of exactly 1, so ground_speed is
        // the true horizontal speed. The 0.5 upwards is there to show that climbing adds nothing.
        // The move comes before the step, which then measures it.
        o->set_position(o->position() + Vec3{0.6f, 0.5f, 0.8f} * (c.ground_speed * dt));
        world.step(dt);
      }
    };
    run(1);  // the measure settles
    EXPECT_NEAR(a->get_float("ground_speed"), c.ground_speed / c.animator_speed, 0.05f) << c.what;
    float before = a->current_state_info().normalized_time;
    run(1);
    EXPECT_NEAR(a->current_state_info().normalized_time - before, c.clip_rate, 0.03f) << c.what;
    // Put somewhere else in one frame: not a speed.
    o->set_position(o->position() + Vec3{200, 0, 0});
    // Taken as movement, 200 units in 0.02 s would read as 10000 units a second; the parameter has
    // to keep its earlier value.
    world.step(dt);
    EXPECT_NEAR(a->get_float("ground_speed"), c.ground_speed / c.animator_speed, 0.05f) << c.what;
  }
  // Only a float can take it.
  logging::clear_capture();
  EXPECT_FALSE(parse_animator_controller(
      R"({"parameters": [{"name": "g", "type": "bool", "ground_speed": true}], "states": [{"name": "s"}]})",
      "bad"));
}

TEST_F(AnimationTest, BadParametersAndControllersAreReportedNotFatal) {
  Animator* a = animator(kGun);
  logging::clear_capture();
  a->set_bool("zoomin", true);
  a->set_bool("zoomin", true);
  a->set_float("zooming", 1);  // wrong type
  EXPECT_TRUE(logging::captured_contains("ANIMATION: test controller: parameter 'zoomin' does not exist"));
  EXPECT_TRUE(logging::captured_contains("has another type"));
  // Three bad calls leave two messages: the missing name is reported once however often it is
  // used, and the wrong type once.
  EXPECT_EQ(logging::captured().size(), 2u);
  // The float written to a bool parameter was dropped, not converted.
  EXPECT_FALSE(a->get_bool("zooming"));

  struct Case {
    // Each error is only a part of the message. Most give the JSON path of the faulty entry; the
    // last text breaks off after 12 characters, hence column 13.
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"states": []})", "at /states: a controller needs at least one state"},
      {R"({"states": [{"name": "a", "length": 0}]})", "at /states/0/length"},
      {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "has_exit_time": true}]})",
       "at /transitions/0/to: names no state"},
      {R"({"parameters": [{"name": "p", "type": "float"}], "states": [{"name": "a"}],
           "transitions": [{"to": "a", "conditions": [{"parameter": "p", "mode": "if"}]}]})",
       "does not suit"},
      {R"({"states": [{"name": "a"}, {"name": "a"}]})", "duplicate state name"},
      {R"({"states": [)", "bad.json: at line 1, column 13: syntax error"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
    logging::clear_capture();
    EXPECT_EQ(parse_animator_controller(c.text, "bad.json"), nullptr) << c.text;
    EXPECT_TRUE(logging::captured_contains(c.error)) << c.text;
  }

  // An animator with no controller answers with an invalid state.
  SceneObject* o = w.create_object("blank");
  auto* none = o->add_component<Animator>();
  w.step(0.1f);
  EXPECT_FALSE(none->current_state_info().valid);
  // An invalid state matches no name, not even a default-constructed one.
  EXPECT_FALSE(none->current_state_info().is_name(Name()));
}

TEST_F(AnimationTest, ControllerFieldLoadsFromDataFolder) {
  // Here the controller is given by name and found through the world's data folder, not parsed
  // from text in the test.
  const char* scene = R"({"objects": [{"name": "s", "components": [
      {"type": "Animator", "controller": "soldier", "speed": 2}]}]})";
  ASSERT_TRUE(w.add_scene_from_text(scene, "anim scene"));
  auto* a = w.find("s")->get_component<Animator>();
  ASSERT_NE(a->controller, nullptr);
  EXPECT_TRUE(a->current_state_info().is_name("idle_state"));
  a->set_bool("running", true);
  w.step(0.1f);
  EXPECT_TRUE(a->current_state_info().is_tag("run_tag"));

  logging::clear_capture();
  const char* bad = R"({"objects": [{"name": "t", "components": [
      {"type": "Animator", "controller": "no_such_controller"}]}]})";
  // One controller that cannot be found fails the whole scene, and the log says which.
  EXPECT_FALSE(w.add_scene_from_text(bad, "bad anim scene"));
  EXPECT_TRUE(logging::captured_contains("ANIMATION:"));
  EXPECT_TRUE(logging::captured_contains("no_such_controller"));
}

TEST_F(AnimationTest, DisabledAnimatorRestartsFromDefaultState) {
  Animator* a = animator(kGun);
  a->set_bool("zooming", true);
  w.step(0.1f);
  ASSERT_TRUE(a->current_state_info().is_name("state1"));
  a->set_enabled(false);
  seconds(1);
  // Enabling resets both the state and the parameters, with no step needed. Whoever disables an
  // animator must set its parameters again afterwards.
  a->set_enabled(true);
  EXPECT_TRUE(a->current_state_info().is_name("idle"));
  EXPECT_FALSE(a->get_bool("zooming"));
}

// ---------------------------------------------------------------- players

namespace {
// Only BoltPose does not loop, so it is the one clip that can end by itself. The default clip is
// set before the first step, which is when the player starts it.
AnimationPlayer* player(World& w) {
  SceneObject* o = w.create_object("gun");
  auto* p = o->add_component<AnimationPlayer>();
  p->clips = {{"IdlePose", 1.f, true, 1.f}, {"BoltPose", 1.f, false, 1.f},
              {"Run_anim", 0.5f, true, 1.f}};
  p->default_clip = "IdlePose";
  return p;
}
}  // namespace

TEST_F(AnimationTest, PlayerPlaysOnceCrossFadesAndStops) {
  AnimationPlayer* p = player(w);
  w.step(0.1f);  // start(): plays the default clip
  EXPECT_TRUE(p->is_playing("IdlePose"));
  EXPECT_FLOAT_EQ(p->length("BoltPose"), 1.f);

  ASSERT_TRUE(p->cross_fade("BoltPose", 0.5f));
  seconds(0.3f);
  EXPECT_TRUE(p->is_playing("IdlePose"));  // still fading out
  EXPECT_TRUE(p->is_playing("BoltPose"));
  // After 0.6 s the 0.5 s fade is over: the old clip has stopped and the new one has full weight.
  // Its time ran from the start of the fade, hence 0.6 of a 1 s clip.
  seconds(0.3f);
  EXPECT_FALSE(p->is_playing("IdlePose"));
  EXPECT_NEAR(p->state("BoltPose")->normalized_time(), 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(p->state("BoltPose")->weight, 1.f);
  // Cross-fading to the clip already playing does not rewind it.
  p->cross_fade("BoltPose", 0.1f);
  w.step(0.1f);
  EXPECT_NEAR(p->state("BoltPose")->normalized_time(), 0.7f, 1e-4f);
  // From 0.7 these three frames reach the end of the 1 s clip. IdlePose was faded out earlier and
  // does not come back, so nothing plays.
  seconds(0.3f);
  EXPECT_FALSE(p->is_playing("BoltPose"));  // played once, ended
  EXPECT_FALSE(p->is_playing());

  // Per-clip speed; looped clips keep playing; stop rewinds.
  p->state("Run_anim")->speed = 2;
  p->play("Run_anim");
  seconds(1);
  EXPECT_TRUE(p->is_playing("Run_anim"));
  // Time is not wrapped at the loop: 1 s at double speed reads 2, which is four rounds of the 0.5
  // s clip.
  EXPECT_NEAR(p->state("Run_anim")->time, 2.f, 1e-4f);
  p->stop();
  EXPECT_FALSE(p->is_playing());
  EXPECT_FLOAT_EQ(p->state("Run_anim")->time, 0.f);

  logging::clear_capture();
  EXPECT_FALSE(p->play("NoSuchClip"));
  EXPECT_TRUE(logging::captured_contains("no clip 'NoSuchClip'"));
  // An unknown clip gives null, so a caller unsure of the name must check before using the state.
  EXPECT_EQ(p->state("NoSuchClip"), nullptr);
}

TEST_F(AnimationTest, PlayerFromSceneDataAnimatesWhileHidden) {
  const char* scene = R"({"objects": [{"name": "cam", "components": [
      {"type": "AnimationPlayer", "play_automatically": false, "culling": 0,
       "clips": [{"name": "cam_anim1", "length": 2.9}]}]}]})";
  ASSERT_TRUE(w.add_scene_from_text(scene, "player scene"));
  auto* p = w.find("cam")->get_component<AnimationPlayer>();
  w.step(0.1f);
  // With automatic play off, the first step starts nothing.
  EXPECT_FALSE(p->is_playing());
  EXPECT_FLOAT_EQ(p->length("cam_anim1"), 2.9f);
  p->state("cam_anim1")->speed = 2.5f;
  p->cross_fade("cam_anim1", 0.01f);
  // 2.5 s of clip time stays short of the 2.9 s length, so the clip is still running when it is
  // read. With no clip to fade from, the cross-fade simply starts this one.
  seconds(1);
  EXPECT_NEAR(p->state("cam_anim1")->time, 2.5f, 1e-3f);
}
