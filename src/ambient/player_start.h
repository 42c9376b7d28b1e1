// player_start.h - an old marker for the player's start; nothing reads it.
//
// Its fields load from scene data and are kept as they are; the player's
// start comes from the environment (array_start_pos).
#pragma once

#include "platform/object.h"

class player_start : public eng::Behaviour {
 public:
  int level_no = 0;
  eng::Ref<eng::SceneObject> start_positions_script;
  eng::Ref<eng::SceneObject> mission_start_transform;
  static void reflect(eng::ClassBuilder<player_start>& c);
};
