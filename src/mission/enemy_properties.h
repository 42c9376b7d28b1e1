// enemy_properties.h - the spawn id of a vehicle made by the enemy spawner.
#pragma once

#include "platform/object.h"

class enemy_properties : public eng::Behaviour {
 public:
  int my_id = 0;
  // Sent by the spawner right after it makes the vehicle.
  void my_spawn_id(int id) { my_id = id; }

  static void reflect(eng::ClassBuilder<enemy_properties>& c);
};
