// enemy_damage_manager.cpp - a destructible target's health.
#include "weapons/enemy_damage_manager.h"

#include "platform/world.h"

// Keeps a running health total and asks the world to destroy the object once it is 0 or below. The
// pending check stops further hits in the same frame from asking again. From 100 health, a hit of
// 1000 leaves -900.
void enemy_damage_manager::damage_is(float damage_amount) {
  total_health -= damage_amount;
  if (total_health <= 0 && !object()->is_destroy_pending()) world().destroy(object());
}

void enemy_damage_manager::reflect(eng::ClassBuilder<enemy_damage_manager>& c) {
  c.field("total_health", &enemy_damage_manager::total_health)
      .op("damage_is", &enemy_damage_manager::damage_is)
      .op("die_with_barrel_explosion", &enemy_damage_manager::die_with_barrel_explosion)
      .op("die_with_building", &enemy_damage_manager::die_with_building)
      .op("die_with_air_strike", &enemy_damage_manager::die_with_air_strike);
}

ENG_REGISTER(enemy_damage_manager);
