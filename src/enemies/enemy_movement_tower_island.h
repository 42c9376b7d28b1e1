// enemy_movement_tower_island.h - route patroller of the island towers. It
// looks up no route and walks only when told to; its alarm hands the soldier
// straight to enemy_attacking_tower, while the end of a hit or reaction hands
// it to enemy_attacking_1 (see route_patroller.h).
#pragma once

#include "enemies/route_patroller.h"

class enemy_movement_tower_island : public route_patroller {
 public:
  void start_action() override;

  static void reflect(eng::ClassBuilder<enemy_movement_tower_island>&) {}

 protected:
  void begin() override {}
  bool frame_stops() override { return golden_bullet_running(); }
};
