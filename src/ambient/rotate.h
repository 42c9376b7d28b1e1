// rotate.h - spins its object about one axis.
//
// "y" and "z" turn by `speed` degrees per frame (so faster at higher frame
// rates); "x", "-x" and "-z" turn by `speed` degrees per second.
#pragma once

#include <string>

#include "platform/world.h"

class rotate : public eng::Behaviour {
 public:
  std::string rotate_along = "y";
  float speed = 10;
  void update() override;
  static void reflect(eng::ClassBuilder<rotate>& c);
};
