// env_component_toner.h - lightens a heavy environment for slow phones.
//
// Before the first frame every mesh renderer on an active object of the scene
// stops casting and receiving shadows, and every mesh collider on an active
// object is destroyed (the level keeps its simple colliders).
#pragma once

#include "platform/object.h"

class env_component_toner : public eng::Behaviour {
 public:
  void start() override;
};
