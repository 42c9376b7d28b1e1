// go_into_heli.h - puts its object aboard the player's helicopter: before its
// first frame it becomes a child of the object tagged "player_heli", keeping
// its place in the world (and stays where it is when there is none).
#pragma once

#include "platform/world.h"

class go_into_heli : public eng::Behaviour {
 public:
  void start() override;
  static void reflect(eng::ClassBuilder<go_into_heli>&) {}
};
