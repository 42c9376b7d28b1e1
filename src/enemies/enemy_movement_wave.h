// enemy_movement_wave.h - route patroller of the wave soldiers: like
// enemy_movement2, but only a golden bullet stops its frame (see
// route_patroller.h).
#pragma once

#include "enemies/route_patroller.h"

class enemy_movement_wave : public route_patroller {
 public:
  static void reflect(eng::ClassBuilder<enemy_movement_wave>&) {}

 protected:
  bool frame_stops() override { return golden_bullet_running(); }
};
