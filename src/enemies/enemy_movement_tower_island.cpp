// enemy_movement_tower_island.cpp
#include "enemies/enemy_movement_tower_island.h"

#include "enemies/enemy_attacking_tower.h"

namespace {
// Answers the alarm by cutting normal walking short with the first reaction, then swapping this
// behaviour for the tower attack.
const eng::Name k_being_hit{"being_hit"};
}

void enemy_movement_tower_island::start_action() {
  if (is_normal_moving && !is_chukanna) {
    // Cleared so that a repeated alarm does not replay the reaction.
    is_normal_moving = false;
    play_first_reaction();
  }
  set_bool(k_being_hit, false);
  disable_self_and_enable(eng::class_of<enemy_attacking_tower>());
  if (auto* attack = get_component<enemy_attacking_tower>()) attack->my_spawn_id(my_spawn_id_is);
}

ENG_REGISTER_BASE(enemy_movement_tower_island, route_patroller);
