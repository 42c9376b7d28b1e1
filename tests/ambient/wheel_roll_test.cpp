// wheel_roll: wheels turn by the distance driven, not by time.
#include <gtest/gtest.h>

#include "ambient_probe.h"
#include "platform/math.h"

namespace ambienttest {
namespace {

const char* kCar = R"({"objects": [{"name": "car", "rotation": [0, 90, 0],
  "components": [{"type": "wheel_roll", "radius": 0.5, "wheels": [{"ref": "car/wheel"}]}],
  "children": [{"name": "wheel", "position": [1, 0.5, 1], "rotation": [0, 0, 90], "scale": [1, 0.15, 1]}]}]})";

// The rim point that started at the top of the wheel (the wheel's local +X
// once it lies on its side), as a direction in the car's frame.
eng::Vec3 top_mark(SceneWorld& s) {
  eng::SceneObject* car = s.obj("car");
  return car->inverse_transform_direction(s.obj("car/wheel")->transform_direction({1, 0, 0})).normalized();
}

TEST(WheelRoll, WheelsTurnByTheDistanceDrivenForwardOrBack) {
  SceneWorld s(kCar);
  s.frames(1);
  EXPECT_NEAR(top_mark(s).y, 1.f, 1e-3f);
  eng::SceneObject* car = s.obj("car");
  const float quarter = eng::kPi * 0.5f / 2;  // a quarter of the rim, radius 0.5
  // Driven forward (the car faces +X of the world) a quarter turn over ten
  // frames: the top mark has come round to the front.
  for (int i = 0; i < 10; ++i) {
    car->set_position(car->position() + eng::Vec3{quarter / 10, 0, 0});
    s.frames(1);
  }
  eng::Vec3 m = top_mark(s);
  EXPECT_NEAR(m.z, 1.f, 1e-3f) << m.x << " " << m.y << " " << m.z;
  // Standing still turns nothing; backing up the same way turns it back.
  s.frames(30);
  EXPECT_NEAR(top_mark(s).z, 1.f, 1e-3f);
  car->set_position(car->position() - eng::Vec3{quarter, 0, 0});
  s.frames(1);
  EXPECT_NEAR(top_mark(s).y, 1.f, 1e-3f);
  // Sideways drift (along the car's X) and a warp across the map turn nothing.
  car->set_position(car->position() + eng::Vec3{0, 0, 0.3f});
  s.frames(1);
  car->set_position(car->position() + eng::Vec3{100, 0, 0});
  s.frames(1);
  EXPECT_NEAR(top_mark(s).y, 1.f, 1e-3f);
}

}  // namespace
}  // namespace ambienttest
