// go_into_heli.cpp
#include "enemies/go_into_heli.h"

namespace {
// Attaches at start only, so a helicopter that appears later is not picked up.
const eng::Name k_player_heli{"player_heli"};
}  // namespace

void go_into_heli::start() {
  if (eng::SceneObject* heli = world().find_with_tag(k_player_heli)) object()->set_parent(heli, true);
}

ENG_REGISTER(go_into_heli);
