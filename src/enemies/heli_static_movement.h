// heli_static_movement.h - starts a helicopter level: before its first frame
// the object's rotation is reset to none.
#pragma once

#include "platform/world.h"

class heli_static_movement : public eng::Behaviour {
 public:
  void start() override { object()->set_local_rotation(eng::Quat::identity()); }
  static void reflect(eng::ClassBuilder<heli_static_movement>&) {}
};
