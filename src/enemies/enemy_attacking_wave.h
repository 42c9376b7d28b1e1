// enemy_attacking_wave.h - post shooter that runs to the first point of its
// route in the "dest_pos" container and fires bursts of exactly two shots
// (see post_shooter.h).
#pragma once

#include "enemies/post_shooter.h"

class enemy_attacking_wave : public post_shooter {
 public:
  static void reflect(eng::ClassBuilder<enemy_attacking_wave>&) {}

 protected:
  eng::Name post_container_tag() const override;
  int draw_burst_size() override { return 1; }
};
