// The piloted helicopter's flight model: lift fading with height, only lift
// while on the ground, turning, banking and hard turns once airborne, and the
// engine force label.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/heli_mov.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

struct FlightModel : ::testing::Test {
  eng::World w;
  eng::Physics* physics = w.add_system(std::make_unique<eng::Physics>());
  heli_mov* m = nullptr;
  eng::Rigidbody* body = nullptr;

  // A 100 kg body with the model on it, `y` above the origin.
  void make(float y, bool gravity = false) {
    eng::SceneObject* o = w.create_object("heli");
    o->set_position({0, y, 0});
    o->add_component<eng::BoxCollider>()->size = {2, 1, 4};
    body = o->add_component<eng::Rigidbody>();
    body->mass = 100;
    body->use_gravity = gravity;
    m = o->add_component<heli_mov>();
    m->HelicopterModel = body;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(kStep);
  }
};

TEST_F(FlightModel, LiftFadesToNothingAtTheEffectiveHeight) {
  struct Case {
    float height, factor;
  };
  for (Case c : {Case{0, 1}, Case{50, 0.5f}, Case{100, 0}, Case{150, 0}, Case{-10, 1}}) {
    make(c.height);
    m->set_engine_force(10);
    frames(1);
    // a = engine force x lift factor (the mass cancels out), for one step.
    EXPECT_NEAR(body->velocity().y, 10 * c.factor * kStep, 1e-3f) << c.height;
    w.destroy(m->object());
    frames(1);
  }
}

TEST_F(FlightModel, OnTheGroundOnlyLiftActs) {
  make(5);
  m->right_left_val = 1;
  m->set_engine_force(2);
  frames(20);
  EXPECT_TRUE(m->IsOnGround);  // as it starts
  EXPECT_FLOAT_EQ(m->hTurn, 0);
  EXPECT_EQ(m->hTilt, (eng::Vec2{}));
  EXPECT_FLOAT_EQ(m->TurnForce, 3);
  EXPECT_NEAR(body->angular_velocity().length(), 0, 1e-5f);
  EXPECT_EQ(m->object()->rotation(), eng::Quat::identity());
  EXPECT_GT(body->velocity().y, 0.5f);
}

TEST_F(FlightModel, AirborneItTurnsBanksAndTurnsHardAtFullInput) {
  make(5);
  m->IsOnGround = false;
  m->right_left_val = 1;
  frames(10);
  EXPECT_FLOAT_EQ(m->hMove.y, kStep);  // the forward input is the step length
  EXPECT_FLOAT_EQ(m->TurnForce, heli_mov::k_hard_turn_force);
  EXPECT_GT(m->hTurn, 0);
  EXPECT_GT(m->hTilt.x, 0);  // banking into the turn, shown as a roll
  EXPECT_GT(std::abs(eng::delta_angle(0, m->object()->local_euler_angles().z)), 0.01f);
  EXPECT_GT(body->angular_velocity().y, 0.1f);  // turning about +Y
  EXPECT_GT(body->velocity().z, 0);             // creeping forward
  m->right_left_val = 0.5f;
  frames(1);
  EXPECT_FLOAT_EQ(m->TurnForce, 3);  // back to the force it started with
}

TEST_F(FlightModel, LandingStopsTheTurnAndLiftingOffResumesIt) {
  eng::SceneObject* ground = w.create_object("ground");
  ground->set_position({0, -0.5f, 0});
  ground->add_component<eng::BoxCollider>()->size = {50, 1, 50};
  make(3, true);
  m->IsOnGround = false;
  frames(60);  // falls and lands
  EXPECT_TRUE(m->IsOnGround);
  m->right_left_val = 1;
  float turn = m->hTurn;
  frames(10);
  EXPECT_FLOAT_EQ(m->hTurn, turn);
  m->set_engine_force(40);  // well above gravity: it lifts off
  for (int i = 0; i < 100 && m->IsOnGround; ++i) frames(1);
  EXPECT_FALSE(m->IsOnGround);
  frames(5);
  EXPECT_GT(m->hTurn, turn);
}

TEST_F(FlightModel, WritingTheEngineForceShowsItsWholePart) {
  make(0);
  eng::SceneObject* label = w.create_object("label");
  auto* text = label->add_component<eng::Text>();
  m->engine_force_text = text;
  m->set_engine_force(12.7f);
  EXPECT_EQ(text->text, "Engine value [ 12 ] ");
  EXPECT_FLOAT_EQ(m->engine_force(), 12.7f);
}

}  // namespace
