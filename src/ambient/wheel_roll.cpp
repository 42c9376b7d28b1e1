// wheel_roll.cpp
#include "ambient/wheel_roll.h"

#include <cmath>

void wheel_roll::reflect(eng::ClassBuilder<wheel_roll>& c) {
  c.field("wheels", &wheel_roll::wheels)
      .field("radius", &wheel_roll::radius)
      .field("max_step", &wheel_roll::max_step);
}

void wheel_roll::start() {
  last_ = object()->position();
  rest_.clear();
  for (const auto& w : wheels) rest_.push_back(w ? w->local_rotation() : eng::Quat{});
}

void wheel_roll::late_update() {
  eng::Vec3 p = object()->position();
  eng::Vec3 moved = p - last_;
  last_ = p;
  if (radius <= 0 || moved.length() > max_step) return;
  float d = eng::dot(moved, object()->transform_direction({0, 0, 1}));
  if (d == 0) return;
  // Rolling forward turns the top of a wheel forward: about the vehicle's +X,
  // which is a lying wheel's local -Y.
  angle_ = std::fmod(angle_ + d / radius * eng::kRad2Deg, 360.f);
  for (size_t i = 0; i < wheels.size() && i < rest_.size(); ++i)
    if (eng::SceneObject* w = wheels[i].get())
      w->set_local_rotation(rest_[i] * eng::Quat::angle_axis(-angle_, {0, 1, 0}));
}

ENG_REGISTER(wheel_roll);
