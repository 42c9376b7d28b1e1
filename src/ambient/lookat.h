// lookat.h - turns its object to face the object tagged "look" before the first frame.
#pragma once

#include "platform/world.h"

class lookat : public eng::Behaviour {
 public:
  void start() override;
};
