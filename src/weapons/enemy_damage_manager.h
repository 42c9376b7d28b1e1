// enemy_damage_manager.h - health of a simple destructible target.
//
// For targets that only need to break: each damage_is message takes its
// amount off total_health, and at 0 or below the object is destroyed (at the
// end of the frame). The lethal blasts and the air strike that a soldier
// answers take 1000 off, as they do a soldier's health.
#pragma once

#include "platform/object.h"

class enemy_damage_manager : public eng::Behaviour {
 public:
  float total_health = 100;

  void damage_is(float damage_amount);
  void die_with_barrel_explosion() { damage_is(kLethal); }
  void die_with_building() { damage_is(kLethal); }
  void die_with_air_strike() { damage_is(kLethal); }
  static constexpr float kLethal = 1000;

  static void reflect(eng::ClassBuilder<enemy_damage_manager>& c);
};
