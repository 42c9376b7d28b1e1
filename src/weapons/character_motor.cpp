// character_motor.cpp - measured player speed.
#include "weapons/character_motor.h"

#include "platform/world.h"

// Derives velocity from the change in position between physics steps: 0.1 units in 0.02 s gives 5
// units per second. The first step has no earlier position and gives zero.
void CharacterMotor::fixed_update() {
  eng::Vec3 p = object()->position();
  float dt = world().delta_time();
  velocity = has_last_ && dt > 0 ? (p - last_position_) / dt : eng::Vec3{};
  last_position_ = p;
  has_last_ = true;
}

void CharacterMotor::reflect(eng::ClassBuilder<CharacterMotor>& c) {
  c.field("boostMults", &CharacterMotor::boostMults)
      .field("jump", &CharacterMotor::jump)
      .field("velocity", &CharacterMotor::velocity);
}

ENG_REGISTER(CharacterMotor);
