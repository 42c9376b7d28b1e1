// arrow_disable.h - hides its own object when told to.
#pragma once

#include "platform/world.h"

class Arrow_disable : public eng::Behaviour {
 public:
  void disable_arrow() { object()->set_active(false); }
  static void reflect(eng::ClassBuilder<Arrow_disable>& c) {
    c.op("disable_arrow", &Arrow_disable::disable_arrow);
  }
};
