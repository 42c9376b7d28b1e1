// The camera-path service: timing by arrival times, by an even pace over a
// duration or at a speed, straight and curved legs, looping, restarts and
// bad data.
#include <gtest/gtest.h>

#include "platform/camera_path.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A path of three points (0,0,0) -> (0,0,10) -> (10,0,10) moving "rider".
struct PathFixture : ::testing::Test {
  eng::World w;
  PathFixture() { eng::logging::set_stderr_enabled(false); }
  // The extra fields are pasted straight after animation_object, so a non-empty string must begin
  // with a comma. The children in their order are the points, which makes two legs of 10 units
  // each.
  eng::CameraPath* load(const std::string& fields, bool active = true) {
    std::string text = R"({"objects": [
      {"name": "rider"},
      {"name": "path", "active": )" + std::string(active ? "true" : "false") + R"(,
       "components": [{"type": "CameraPath", "animation_object": {"ref": "rider"})" + fields + R"(}],
       "children": [{"name": "a", "position": [0, 0, 0]}, {"name": "b", "position": [0, 0, 10]},
                    {"name": "c", "position": [10, 0, 10]}]}]})";
    EXPECT_TRUE(w.add_scene_from_text(text, "path_test"));
    // The second argument lets find return an inactive object too, which a path loaded with active
    // false needs.
    return w.find("path", true)->get_component<eng::CameraPath>();
  }
  eng::Vec3 rider() { return w.find("rider")->position(); }
  void seconds(float s) {
    // Rounded to whole frames, so 1.5 s is 90 steps.
    for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) w.step(kFrame);
  }
};

void expect_near(eng::Vec3 a, eng::Vec3 b, float tol = 0.02f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(PathFixture, AnEvenPaceSharesTheDurationByLegLength) {
  // 20 units in 4 s is 5 units a second: z = 5 after 1 s, and x = 5 on the second leg after 3 s.
  eng::CameraPath* p = load(R"(, "duration": 4, "smooth": false)");
  EXPECT_TRUE(p->is_playing);
  expect_near(rider(), {0, 0, 0});
  seconds(1);
  expect_near(rider(), {0, 0, 5});
  seconds(2);
  expect_near(rider(), {5, 0, 10});
  // This runs half a second past the end, so the rider must be held at the last point, exactly
  // enough for the tighter tolerance.
  seconds(1.5f);
  expect_near(rider(), {10, 0, 10}, 1e-4f);
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(p->is_playing);
}

TEST_F(PathFixture, ArrivalTimesAndSpeedSetTheTiming) {
  // With times 0, 1, 5, second 3 is halfway along the second leg, so x = 5. At speed 2, 7.5 s
  // cover 15 units: the first leg and half of the second.
  struct Case {
    const char* fields;
    float at;
    eng::Vec3 where;
  } cases[] = {
      {R"(, "times": [0, 1, 5], "smooth": false)", 1, {0, 0, 10}},
      {R"(, "times": [0, 1, 5], "smooth": false)", 3, {5, 0, 10}},
      {R"(, "speed": 2, "smooth": false)", 7.5f, {5, 0, 10}},
      // Times that do not rise fall back to the even pace (with a warning).
      {R"(, "times": [0, 3, 2], "duration": 4, "smooth": false)", 1, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    eng::CameraPath* p = load(c.fields);
    EXPECT_FLOAT_EQ(p->position_at(c.at).x, c.where.x) << c.fields;
    EXPECT_FLOAT_EQ(p->position_at(c.at).z, c.where.z) << c.fields;
    // Each case loads the same names again, so the old path and rider must be gone or a lookup
    // could find them instead.
    w.destroy(p->object());
    w.destroy(w.find("rider"));
    w.step(kFrame);
  }
  // The two counts agree because the last case fails on the order of its times, not on their
  // number.
  EXPECT_TRUE(eng::logging::captured_contains("CAMERAPATH: path: 3 times for 3 points"));
}

TEST_F(PathFixture, ASmoothPathPassesThroughEveryPointAndCurvesBetween) {
  eng::CameraPath* p = load(R"(, "duration": 4)");
  expect_near(p->position_at(2), {0, 0, 10}, 1e-4f);
  expect_near(p->position_at(4), {10, 0, 10}, 1e-4f);
  // Round the corner the curve cuts inside the straight legs.
  eng::Vec3 mid = p->position_at(3);
  EXPECT_GT(mid.x, 0.5f);
  // Straight legs would be at (5, 0, 10) here; the curve has to swing out beyond z = 10.
  EXPECT_GT(mid.z, 10.05f);
}

TEST_F(PathFixture, PlayingStartsOnActivationAndLoopingWrapsRound) {
  eng::CameraPath* p = load(R"(, "duration": 4, "smooth": false, "loop": true)", false);
  seconds(1);
  EXPECT_FALSE(p->is_playing);
  expect_near(rider(), {0, 0, 0});
  w.find("path", true)->set_active(true);
  seconds(5);  // once round, then a quarter again
  // The rider covers 5/60, about 0.083 units, in a frame, so the tolerance allows one frame of
  // difference.
  expect_near(rider(), {0, 0, 5}, 0.1f);
  EXPECT_TRUE(p->is_playing);
  EXPECT_FALSE(p->finished);
  p->stop();
  seconds(1);
  expect_near(rider(), {0, 0, 5}, 0.1f);
  // Playing again starts from the first point and moves the rider there at once, before any step.
  p->play();
  expect_near(rider(), {0, 0, 0});
}

TEST_F(PathFixture, TheFollowerFacesAlongItsMotionWhenAsked) {
  load(R"(, "duration": 4, "smooth": false, "orient_to_path": true)");
  // The corner is reached at 2 s, so by now the rider is on the second leg, heading along +x.
  seconds(2.5f);
  eng::Vec3 f = w.find("rider")->forward();
  EXPECT_NEAR(f.x, 1, 1e-3f);
}

TEST_F(PathFixture, TheClockIsScaledGameTime) {
  load(R"(, "duration": 4, "smooth": false)");
  w.set_time_scale(0);
  seconds(2);
  expect_near(rider(), {0, 0, 0});
  // At half scale the 2 s stepped count as 1 s of game time, hence 5 units.
  w.set_time_scale(0.5f);
  seconds(2);
  expect_near(rider(), {0, 0, 5});
}

TEST_F(PathFixture, PathsWithTooFewPointsHoldOrLeaveTheObject) {
  // A single point places the object on it; no points leave it where it was, with a total time of
  // 0. The path named none refers to an object listed after it, so references must not depend on
  // order.
  const char* one = R"({"objects": [{"name": "lone_rider", "position": [3, 3, 3]},
    {"name": "one", "components": [{"type": "CameraPath", "animation_object": {"ref": "lone_rider"}}],
     "children": [{"name": "p", "position": [1, 2, 3]}]},
    {"name": "none", "components": [{"type": "CameraPath", "animation_object": {"ref": "still"}}]},
    {"name": "still", "position": [7, 0, 0]}]})";
  ASSERT_TRUE(w.add_scene_from_text(one, "short_paths"));
  seconds(1);
  expect_near(w.find("lone_rider")->position(), {1, 2, 3});
  expect_near(w.find("still")->position(), {7, 0, 0});
  EXPECT_EQ(w.find("none")->get_component<eng::CameraPath>()->total_time(), 0);
}

}  // namespace
