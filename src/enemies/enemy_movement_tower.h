// enemy_movement_tower.h - the tower soldier's movement: it takes the alarm at
// once when placed (a paratrooper waits for its landing), then either starts
// firing where it stands or runs to its post `pos_to_shoot` and starts firing
// within 5 units of it. The fire is enemy_attacking_tower's (see
// route_patroller.h for the shared state machine).
#pragma once

#include "enemies/route_patroller.h"

class enemy_movement_tower : public route_patroller {
 public:
  eng::Ref<eng::SceneObject> pos_to_shoot;  // optional post to run to
  bool is_para = false;                     // a paratrooper: waits for its landing
  float step = 0;                           // this frame's approach step
  bool approaching = false;                 // running to pos_to_shoot

  void start_action() override;

  static void reflect(eng::ClassBuilder<enemy_movement_tower>& c);

 protected:
  void begin() override;
  bool frame_stops() override;
  void hand_over() override;
};
