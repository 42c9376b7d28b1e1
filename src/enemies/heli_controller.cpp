// heli_controller.cpp
#include "enemies/heli_controller.h"

#include "mission/game_manager.h"
#include "platform/destructible.h"
#include "platform/log.h"

namespace {
const eng::Name k_damage_is{"damage_is"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_building_blast_sound{"building_blast_sound"};
const eng::Name k_Untagged{"Untagged"};
}  // namespace

void heli_controller::damage_is(int amount) {
  if (is_destroyed) return;
  total_health -= amount;
  if (total_health >= 0) return;  // a helicopter left at exactly 0 still flies
  die(amount);
}

void heli_controller::die(int amount) {
  on_death_begins();
  is_destroyed = true;
  ++GameManager::heli_destroyed;
  for (const auto& s : enemy_in_tower)
    if (eng::SceneObject* soldier = s.get(); soldier && !soldier->is_destroy_pending())
      world().send_message(soldier, k_damage_is, amount);
  break_apart(amount);
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, k_building_blast_sound);
  object()->set_tag(k_Untagged);
  if (eng::SceneObject* parent = object()->parent()) world().destroy(parent);
}

// The destroyed form is the Destructible's business. A template without one
// would leave an untouchable wreck hanging in the sky, so it is removed.
void heli_controller::break_apart(int amount) {
  auto* body = get_component<eng::Destructible>();
  if (!body) {
    eng::log_warning("ENEMY", "{}: helicopter has no Destructible; removing it whole", object()->name());
    world().destroy(object());
    return;
  }
  if (!body->apply_damage(static_cast<float>(amount)) && !body->is_broken()) {
    // Later hits are ignored once destroyed, so a body asking for more than
    // the killing blow would never break.
    eng::log_warning("ENEMY", "{}: the killing blow of {} is below its Destructible's hit points; breaking it",
                     object()->name(), amount);
    body->break_apart();
  }
}

void heli_controller::reflect(eng::ClassBuilder<heli_controller>& c) {
  c.field("total_health", &heli_controller::total_health)
      .field("enemy_in_tower", &heli_controller::enemy_in_tower)
      .field("is_destroyed", &heli_controller::is_destroyed)
      .field("my_pos_id", &heli_controller::my_pos_id)
      .op("damage_is", &heli_controller::damage_is)
      .op("my_spawn_id", &heli_controller::my_spawn_id)
      .op("explode", &heli_controller::explode);
}

ENG_REGISTER(heli_controller);
