// effect_lifetime.cpp - timed removal of effects.
#include "weapons/effect_lifetime.h"

#include "platform/world.h"

// Hands the world one delayed destroy and keeps no countdown of its own, so lifetime must be set
// before start runs.
void effect_lifetime::start() { world().destroy(object(), lifetime); }

void effect_lifetime::reflect(eng::ClassBuilder<effect_lifetime>& c) {
  c.field("lifetime", &effect_lifetime::lifetime);
}

ENG_REGISTER(effect_lifetime);
