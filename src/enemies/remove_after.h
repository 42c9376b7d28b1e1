// remove_after.h - removes its object a while after it appears (blood splashes,
// blast effects and other short-lived objects made from templates).
#pragma once

#include "platform/world.h"

class remove_after : public eng::Behaviour {
 public:
  float seconds = 2.f;  // scaled time
  void start() override { world().destroy(object(), seconds); }
  static void reflect(eng::ClassBuilder<remove_after>& c) { c.field("seconds", &remove_after::seconds); }
};
