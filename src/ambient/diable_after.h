// diable_after.h - hides its own object by a scheduled call after each activation.
#pragma once

#include "platform/world.h"

class diable_after : public eng::Behaviour {
 public:
  float disable_after = 1.5f;
  void on_enable() override;
  void disable();
  static void reflect(eng::ClassBuilder<diable_after>& c);
};
