// enemy_damage_manager.h - health of a simple destructible target.
//
// For targets that only need to break: each damage_is message takes its
// amount off total_health, and at 0 or below the object is destroyed (at the
// end of the frame).
#pragma once

#include "platform/object.h"

class enemy_damage_manager : public eng::Behaviour {
 public:
  float total_health = 100;

  void damage_is(float damage_amount);

  static void reflect(eng::ClassBuilder<enemy_damage_manager>& c);
};
