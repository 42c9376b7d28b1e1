// heli_mov.cpp
#include "enemies/heli_mov.h"

#include <cmath>

#include <fmt/format.h>

namespace {
// Flies a rigid body with forces and torques, and sets its bank and pitch directly as angles. Each
// fixed step refreshes hMove, applies lift and, off the ground, runs move and then tilt. hTurn,
// hTilt and factor_y carry the smoothed motion from one step to the next.
float sign(float v) { return v < 0 ? -1.f : 1.f; }

// Relative forces and torques are given in the body's own axes.
eng::Vec3 to_world(const eng::Rigidbody& body, eng::Vec3 local) { return body.object()->rotation() * local; }

// Keeps the current yaw and replaces only pitch and roll.
void set_tilt(eng::SceneObject* o, eng::Vec2 tilt) {
  float yaw = o->local_euler_angles().y;
  o->set_local_euler_angles({tilt.y, yaw, -tilt.x});
}
}  // namespace

void heli_mov::set_engine_force(float f) {
  engine_force_ = f;
  if (eng::Text* t = engine_force_text.get())
    t->set_text(fmt::format("Engine value [ {} ] ", static_cast<int>(f)));
}

// Saved because move overwrites TurnForce during hard turns and needs the configured value to
// restore it.
void heli_mov::start() { intial_turn_force = TurnForce; }

void heli_mov::fixed_update() {
  eng::Rigidbody* body = HelicopterModel.get();
  if (!body) return;
  float dt = world().time().fixed_delta_time;
  hMove.x = right_left_val;
  hMove.y = dt;
  lift(*body);
  // On the ground hTurn and hTilt keep their last values, and smoothing resumes from them after
  // take-off.
  if (IsOnGround) return;
  move(*body, dt);
  tilt(*body, dt);
}

void heli_mov::lift(eng::Rigidbody& body) {
  // Lift fades linearly: with EffectiveHeight 100, a body at y 25 gets 0.75 of the engine force,
  // and at 100 or above none. Below zero it gets the full force.
  float h = body.object()->position().y / EffectiveHeight;
  float factor = h >= 0 ? 1.f - std::min(h, 1.f) : 1.f;
  body.add_force(to_world(body, {0, body.mass * factor * engine_force_, 0}));
}

void heli_mov::move(eng::Rigidbody& body, float dt) {
  float x = hMove.x, y = hMove.y;
  // With the default settings, x 1 and y 0.02, this is 3 * lerp(1, 1.48, 0.02), about 3.03.
  float target = TurnForce * eng::lerp(x, x * (turnTiltForcePercent - std::abs(y)), std::max(y, 0.f));
  hTurn = eng::lerp(hTurn, target, dt * TurnForce);
  body.add_torque(to_world(body, {0, hTurn * body.mass, 0}));
  body.add_force(to_world(body, {0, 0, std::max(0.f, ForwardForce * y * body.mass)}));
  // The changed TurnForce takes effect from the next step, as this step's target is already
  // computed.
  if (std::abs(x) > k_hard_turn) {
    TurnForce = k_hard_turn_force;
    if (x != 0) body.add_torque(to_world(body, {0, k_hard_turn_torque * sign(x), 0}));
  } else {
    TurnForce = intial_turn_force;
  }
}

void heli_mov::tilt(eng::Rigidbody& body, float dt) {
  eng::SceneObject* o = body.object();
  float x = hMove.x, y = hMove.y;
  float t = eng::clamp01(dt);
  // Each step closes a share dt of the gap: at full turn, from 0 toward 30 degrees with dt 0.02,
  // the bank becomes 0.6.
  hTilt.x = eng::lerp(hTilt.x, x * TurnTiltForce, t);
  hTilt.y = eng::lerp(hTilt.y, y * ForwardTiltForce, t);
  if (y > 0) o->set_local_euler_angles({0, o->local_euler_angles().y, -hTilt.x});
  if (y < 0) {
    factor_y = eng::move_towards(factor_y, y, 1000.f * dt);
    hTilt.y = eng::lerp(hTilt.y, factor_y * ForwardTiltForce, t);
    set_tilt(o, hTilt);
    return;
  }
  // Nothing is left to level out once factor_y and all the angles are zero.
  if (factor_y == 0 && o->local_euler_angles() == eng::Vec3{}) return;
  factor_y = eng::move_towards(factor_y, 0.f, 1.5f * dt);
  hTilt.y = eng::lerp(hTilt.y, factor_y * ForwardTiltForce, t);
  set_tilt(o, hTilt);
  if (factor_y == 0) o->set_local_euler_angles(eng::move_towards(o->local_euler_angles(), eng::Vec3{}, 5.f));
}

void heli_mov::reflect(eng::ClassBuilder<heli_mov>& c) {
  c.field("HelicopterModel", &heli_mov::HelicopterModel)
      .field("EffectiveHeight", &heli_mov::EffectiveHeight)
      .field("TurnForce", &heli_mov::TurnForce)
      .field("ForwardForce", &heli_mov::ForwardForce)
      .field("ForwardTiltForce", &heli_mov::ForwardTiltForce)
      .field("TurnTiltForce", &heli_mov::TurnTiltForce)
      .field("turnTiltForcePercent", &heli_mov::turnTiltForcePercent)
      .field("right_left_val", &heli_mov::right_left_val)
      .field("engine_force_text", &heli_mov::engine_force_text)
      .field("IsOnGround", &heli_mov::IsOnGround)
      .field("EngineForce", &heli_mov::engine_force_)
      .field("hMove", &heli_mov::hMove)
      .field("hTilt", &heli_mov::hTilt)
      .field("hTurn", &heli_mov::hTurn)
      .field("factor_y", &heli_mov::factor_y)
      .field("intial_turn_force", &heli_mov::intial_turn_force)
      .op("forward_backward_values", &heli_mov::forward_backward_values)
      .op("right_left_values", &heli_mov::right_left_values)
      .op("set_engine_force", &heli_mov::set_engine_force);
}

ENG_REGISTER(heli_mov);
