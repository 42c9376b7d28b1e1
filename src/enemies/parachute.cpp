// parachute.cpp
#include "enemies/parachute.h"

#include "ambient/rotate.h"
#include "enemies/enemy_movement_tower.h"

// Moves the object straight to the landing object's current position, then hides the parachute and
// starts the tower soldier's action through start_attack. The once flag guards only that last
// step, while rotate_para is independent of the descent.
void Parachute::update() {
  eng::SceneObject* landing = spawn_pos.get();
  if (!landing) return;
  eng::SceneObject* self = object();
  eng::Vec3 target = landing->position();
  self->set_position(eng::move_towards(self->position(), target, speed * world().delta_time()));
  // Compares squared lengths: 1e-10 means within 0.00001 units, which works because move_towards
  // ends on the target instead of overshooting it.
  if ((self->position() - target).sqr_length() >= 1e-10f) return;
  if (eng::SceneObject* p = parachute.get()) p->set_active(false);
  if (!once) return;
  once = false;
  start_attack();
}

void Parachute::start_attack() {
  if (auto* movement = get_component<enemy_movement_tower>()) movement->start_action();
}

void Parachute::rotate_para() {
  if (eng::SceneObject* p = parachute.get())
    if (auto* spin = p->get_component<rotate>()) spin->set_enabled(true);
}

void Parachute::reflect(eng::ClassBuilder<Parachute>& c) {
  c.field("parachute", &Parachute::parachute)
      .field("spawn_pos", &Parachute::spawn_pos)
      .field("speed", &Parachute::speed)
      .field("once", &Parachute::once)
      .op("start_attack", &Parachute::start_attack)
      .op("rotate_para", &Parachute::rotate_para);
}

ENG_REGISTER(Parachute);
