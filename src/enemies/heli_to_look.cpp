// heli_to_look.cpp
#include "enemies/heli_to_look.h"

namespace {
const eng::Name k_lookingpos{"lookingpos"};
}  // namespace

void heli_to_look::start() {
  // Copies the rotation once, so later turns of the tagged object are not followed.
  if (eng::SceneObject* look = world().find_with_tag(k_lookingpos)) object()->set_rotation(look->rotation());
}

ENG_REGISTER(heli_to_look);
