// enemy_part_damage.h - a hit part of a soldier (its head) that is not the
// soldier's own object: damage sent to the part is passed up to the soldier's
// health behaviour on its nearest parent.
#pragma once

#include "platform/world.h"

class enemy_part_damage : public eng::Behaviour {
 public:
  void damage_is(float amount);
  static void reflect(eng::ClassBuilder<enemy_part_damage>& c) {
    c.op("damage_is", &enemy_part_damage::damage_is);
  }
};
