// move_forward.h - drives its object straight ahead at a steady speed.
//
// Every frame the object moves along its own facing by speed x frame time
// (scaled), so it stops with the game. A vehicle of the scenery carries it
// beside moving_car_script, which does the steering.
#pragma once

#include "platform/object.h"

class move_forward : public eng::Behaviour {
 public:
  float speed = 4;  // units per second
  void update() override;
  static void reflect(eng::ClassBuilder<move_forward>& c);
};
