// enemy_part_damage.cpp
#include "enemies/enemy_part_damage.h"

// Relays damage from the parent upwards, so the part does not receive its own message again.
void enemy_part_damage::damage_is(float amount) {
  static const eng::Name k_damage_is{"damage_is"};
  if (eng::SceneObject* up = object()->parent()) world().send_message_upwards(up, k_damage_is, amount);
}

ENG_REGISTER(enemy_part_damage);
