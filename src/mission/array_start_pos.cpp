// array_start_pos.cpp
#include "mission/array_start_pos.h"

// Makes the start position and the view limits available by name to scene data.
void array_start_pos::reflect(eng::ClassBuilder<array_start_pos>& c) {
  c.field("player_start_pos", &array_start_pos::player_start_pos)
      .field("rot_x_limits", &array_start_pos::rot_x_limits);
}

ENG_REGISTER(array_start_pos);
