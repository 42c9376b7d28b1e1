// tutorial.h - the first missions' weapon lessons.
//
// `is_tut_running` is process-wide: set while a lesson is in progress. Other
// behaviours read it (on level 1 the player cannot be hurt during a lesson).
#pragma once

#include "platform/world.h"

class tutorial : public eng::Behaviour {
 public:
  static bool is_tut_running;

  static void reflect(eng::ClassBuilder<tutorial>& c) {
    c.static_field("is_tut_running", &tutorial::is_tut_running);
  }
};
