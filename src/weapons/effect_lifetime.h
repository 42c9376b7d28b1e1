// effect_lifetime.h - removes a spawned effect (impact puff, spent case mark,
// explosion) a set time after it appears, so a long fight leaves nothing
// behind.
#pragma once

#include "platform/object.h"

class effect_lifetime : public eng::Behaviour {
 public:
  float lifetime = 1;  // seconds of game time

  void start() override;

  static void reflect(eng::ClassBuilder<effect_lifetime>& c);
};
