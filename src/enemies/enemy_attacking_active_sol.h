// enemy_attacking_active_sol.h - post shooter placed straight into a firing
// post: it runs to the first point of its route in the "dest_pos_active"
// container (its route index may be part of the placed object's data) and
// fires bursts of 6 to 15 shots (see post_shooter.h). It leaves its parent
// whenever it is enabled.
#pragma once

#include "enemies/post_shooter.h"

class enemy_attacking_active_sol : public post_shooter {
 public:
  void on_enable() override { object()->detach(); }
  // The alarm needs no answer here: the soldier fires from the start.
  void start_action() {}

  static void reflect(eng::ClassBuilder<enemy_attacking_active_sol>& c);

 protected:
  eng::Name post_container_tag() const override;
  int draw_burst_size() override;
};
