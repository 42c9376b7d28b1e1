// heli_destroy_trigger.cpp
#include "enemies/heli_destroy_trigger.h"

namespace {
// Turns a collision with the blast layer into an explosion message to its own object, then a sound
// message.
const eng::Name k_explode_barrel_rocket{"explode_barrel_rocket"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_play_blast_shot{"play_blast_shot"};
}  // namespace

void heli_destroy_trigger::on_collision_enter(const eng::Contact& c) {
  // No earlier hit is remembered, so each new contact sends the messages again.
  if (!c.other || c.other->layer() != k_blast_layer) return;
  send_message(k_explode_barrel_rocket);
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, k_play_blast_shot);
}

ENG_REGISTER(heli_destroy_trigger);
