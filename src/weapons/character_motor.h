// character_motor.h - the player's movement state that the weapon holder reads.
//
// Measures how fast its object moves (every physics step, whatever moved it:
// the character controller, the assault path, a script) and keeps the speed
// multiplier and the jump request that FPSController's Boost and Jump set.
#pragma once

#include "platform/object.h"

class CharacterMotor : public eng::Behaviour {
 public:
  float boostMults = 1;  // speed multiplier; relaxes back to 1
  bool jump = false;     // a jump was asked for
  eng::Vec3 velocity{};  // world units per second over the last physics step

  float speed() const { return velocity.length(); }
  void fixed_update() override;

  static void reflect(eng::ClassBuilder<CharacterMotor>& c);

 private:
  eng::Vec3 last_position_{};
  bool has_last_ = false;
};
