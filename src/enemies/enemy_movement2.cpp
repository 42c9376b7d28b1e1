// enemy_movement2.cpp
#include "enemies/enemy_movement2.h"

#include "enemies/enemy_damage.h"

// Health is looked up on each call; without that component only the kill camera stops it.
bool enemy_movement2::frame_stops() {
  enemy_damage* health = get_component<enemy_damage>();
  return (health && health->is_dead) || golden_bullet_running();
}

ENG_REGISTER_BASE(enemy_movement2, route_patroller);
