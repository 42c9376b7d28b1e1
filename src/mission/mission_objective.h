// mission_objective.h - the start panel's lines on what the mission asks.
//
// Before the first frame of play it reads the level's environment and tables:
// the soldiers to kill (those on the field and every soldier of the waves
// still to come), whether survivors will run for the escape point (from
// level 5 on, where the environment has one), and the helicopters and humvees
// the enemy spawner will bring in. It writes one line of each into `lines`
// (kill, escapes, vehicles; a line with nothing to say is left empty) in the
// shown language, and again whenever the language changes. Terms:
// "obj_soldiers" ({n}), "obj_escapes", "obj_vehicles" ({h} helicopters,
// {v} humvees).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/world.h"

namespace eng {
class Text;
}

class mission_objective : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::Text>> lines;  // kill, escapes, vehicles
  // What was read (for tests): -1 until then.
  int soldiers = -1, helicopters = 0, humvees = 0;
  bool escapes = false;

  void late_update() override;
  static void reflect(eng::ClassBuilder<mission_objective>& c);

 private:
  void count();
  void write();
  uint32_t shown_version_ = 0;
};
