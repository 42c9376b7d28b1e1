// golden_bullet_setter.h - clears a golden-bullet flag left over from a previous mission.
//
// Placed in the mission scene; before its first frame it clears
// golden_effect_controller::is_golden_bullet, so soldiers of a new mission
// never start frozen because the last one ended during a kill camera.
#pragma once

#include "platform/object.h"

class golden_bullet_setter : public eng::Behaviour {
 public:
  void start() override;
  static void reflect(eng::ClassBuilder<golden_bullet_setter>&) {}
};
