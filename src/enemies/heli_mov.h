// heli_mov.h - a physics flight model for a piloted helicopter.
//
// Every physics step it lifts the body `HelicopterModel` with the engine
// force (lift fading to nothing at `EffectiveHeight`), and, once off the
// ground, turns it with the turn input, pushes it forward and banks and
// pitches it with the inputs. The turn input comes from `right_left_val`
// and the forward input is the step length itself, so a flying helicopter
// always creeps forward; forward_backward_values / right_left_values write
// the inputs directly for on-screen controls, but each step replaces them.
// Touching anything sets `IsOnGround` (only lift then acts); the contact
// ending clears it. Writing the engine force shows it in `engine_force_text`.
#pragma once

#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"

class heli_mov : public eng::Behaviour {
 public:
  static constexpr float k_hard_turn = 0.9f;
  static constexpr float k_hard_turn_force = 10.f;
  static constexpr float k_hard_turn_torque = 5000.f;

  eng::Ref<eng::Rigidbody> HelicopterModel;
  float EffectiveHeight = 100;
  float TurnForce = 3;
  float ForwardForce = 10;
  float ForwardTiltForce = 20;
  float TurnTiltForce = 30;
  float turnTiltForcePercent = 1.5f;
  float right_left_val = 0;
  eng::Ref<eng::Text> engine_force_text;
  bool IsOnGround = true;
  eng::Vec2 hMove{};  // x turn, y forward
  eng::Vec2 hTilt{};  // x bank, y pitch (degrees)
  float hTurn = 0;
  float factor_y = 0;
  float intial_turn_force = 0;

  float engine_force() const { return engine_force_; }
  void set_engine_force(float f);

  void start() override;
  void fixed_update() override;
  void on_collision_enter(const eng::Contact&) override { IsOnGround = true; }
  void on_collision_exit(const eng::Contact&) override { IsOnGround = false; }

  void forward_backward_values(float v) { hMove.y = v; }
  void right_left_values(float v) { hMove.x = v; }

  static void reflect(eng::ClassBuilder<heli_mov>& c);

 private:
  void lift(eng::Rigidbody& body);
  void move(eng::Rigidbody& body, float dt);
  void tilt(eng::Rigidbody& body, float dt);
  float engine_force_ = 0;
};
