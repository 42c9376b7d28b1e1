// heli_controller_1.cpp
#include "enemies/heli_controller_1.h"

#include "startup/stored_keys.h"

namespace {
const eng::Name k_start_firing{"start_firing"};
const eng::Name k_tutorial{"tutorial"};
const eng::Name k_complete_tut{"complete_tut"};
}  // namespace

void heli_controller_1::start() {
  if (eng::SceneObject* gun = weapon.get()) world().send_message(gun, k_start_firing);
}

void heli_controller_1::on_death_begins() {
  if (eng::SceneObject* points = wandering_points_to_destroy.get()) world().destroy(points);
}

// Only a helicopter that was shot down completes the lesson: leaving the
// mission also removes a live one, and that must not skip the lesson.
void heli_controller_1::on_destroy() {
  if (!is_destroyed) return;
  if (world().settings().get_int(keys::tut) != k_rocket_lesson) return;
  if (eng::SceneObject* t = world().find_with_tag(k_tutorial)) world().send_message(t, k_complete_tut, {}, false);
}

void heli_controller_1::reflect(eng::ClassBuilder<heli_controller_1>& c) {
  c.field("weapon", &heli_controller_1::weapon)
      .field("wandering_points_to_destroy", &heli_controller_1::wandering_points_to_destroy);
}

ENG_REGISTER_BASE(heli_controller_1, heli_controller);
