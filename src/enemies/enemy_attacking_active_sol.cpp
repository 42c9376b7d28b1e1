// enemy_attacking_active_sol.cpp
#include "enemies/enemy_attacking_active_sol.h"

#include "platform/random.h"

// Tells post_shooter which container holds the route, and how long each burst lasts.
eng::Name enemy_attacking_active_sol::post_container_tag() const {
  static const eng::Name tag{"dest_pos_active"};
  return tag;
}

// The upper bound is excluded: 5 to 14 is drawn, one less than the shots fired.
int enemy_attacking_active_sol::draw_burst_size() { return eng::rng().range(5, 15); }

void enemy_attacking_active_sol::reflect(eng::ClassBuilder<enemy_attacking_active_sol>& c) {
  c.op("start_action", &enemy_attacking_active_sol::start_action);
}

ENG_REGISTER_BASE(enemy_attacking_active_sol, post_shooter);
