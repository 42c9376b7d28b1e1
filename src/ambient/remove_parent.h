// remove_parent.h - detaches its object from its parent before the first frame,
// keeping the world position. `disbale_parent` is the same behaviour under the
// name some scenes use.
#pragma once

#include "platform/world.h"

class remove_parent : public eng::Behaviour {
 public:
  void start() override { object()->detach(); }
};

class disbale_parent : public remove_parent {};
