// enemy_properties.cpp
#include "mission/enemy_properties.h"

// Exposes the id, and the message that sets it, by name.
void enemy_properties::reflect(eng::ClassBuilder<enemy_properties>& c) {
  c.field("my_id", &enemy_properties::my_id).op("my_spawn_id", &enemy_properties::my_spawn_id);
}

ENG_REGISTER(enemy_properties);
