// enemy_movement2.h - route patroller that stops for good once its soldier is
// dead, and hands over to enemy_attacking_1 (see route_patroller.h). The
// soldier's health behaviour forwards the alarm to it.
#pragma once

#include "enemies/route_patroller.h"

class enemy_movement2 : public route_patroller {
 public:
  static void reflect(eng::ClassBuilder<enemy_movement2>&) {}

 protected:
  bool frame_stops() override;
};
