// heli_to_look.h - starts a helicopter facing the way the level wants: before
// its first frame the object takes the rotation of the object tagged
// "lookingpos" (and keeps its own when there is none).
#pragma once

#include "platform/world.h"

class heli_to_look : public eng::Behaviour {
 public:
  void start() override;
  static void reflect(eng::ClassBuilder<heli_to_look>&) {}
};
