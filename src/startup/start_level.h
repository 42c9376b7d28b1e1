// start_level.h - a menu button's way into a mission: picks the level and
// opens the mission scene "assult_scene".
#pragma once

#include "platform/object.h"

class start_level : public eng::Behaviour {
 public:
  // Stores `level` as the mission's level number and loads the mission scene
  // at the end of this frame.
  void play_level(int level);

  static void reflect(eng::ClassBuilder<start_level>& c);
};
