// parachute.h - a tower soldier dropping in under a parachute.
//
// Each frame the soldier sinks straight towards its landing point `spawn_pos`
// at `speed`. At the point the parachute is hidden and, the first time only,
// the soldier's action starts (`start_attack`: start_action on the
// enemy_movement_tower beside it, whose `is_para` keeps it waiting until
// then). A paratrooper without a landing point stays where it is placed.
#pragma once

#include "platform/world.h"

class Parachute : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> parachute;
  eng::Ref<eng::SceneObject> spawn_pos;  // the landing point
  float speed = 10;                      // units per second
  bool once = true;                      // the landing action is still to run

  void update() override;

  void start_attack();
  // Sets the parachute spinning (its `rotate` behaviour); for animation events.
  void rotate_para();

  static void reflect(eng::ClassBuilder<Parachute>& c);
};
