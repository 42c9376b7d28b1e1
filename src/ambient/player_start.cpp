// player_start.cpp
#include "ambient/player_start.h"

// Exposes three fields to scene data under their own names and has no behaviour beyond that.
void player_start::reflect(eng::ClassBuilder<player_start>& c) {
  c.field("level_no", &player_start::level_no)
      .field("start_positions_script", &player_start::start_positions_script)
      .field("mission_start_transform", &player_start::mission_start_transform);
}

ENG_REGISTER(player_start);
