// simple_bullet_mover.cpp
#include "weapons/simple_bullet_mover.h"

#include "platform/world.h"
#include "weapons/bullet_manager.h"

// Flies its object to a fixed point and destroys it on arrival, with no collision test on the way.
// set_final_target arms the flight, and until then update does nothing. set_final_gb is optional:
// without it the bullet arrives and vanishes without dealing damage.
void simple_bullet_mover::set_final_target(eng::Vec3 target_to_set) {
  final_target = target_to_set;
  has_target_ = true;
}

// A null leaves any object set earlier in place.
void simple_bullet_mover::set_final_gb(eng::SceneObject* gb_to_set) {
  if (gb_to_set) final_gb = gb_to_set;
}

void simple_bullet_mover::update() {
  if (!has_target_ || world().time_scale() <= 0) return;
  eng::Vec3 pos =
      eng::move_towards(object()->position(), final_target, speed_of_bullet * world().delta_time());
  object()->set_position(pos);
  // At 1000 units per second a 0.02 s frame covers up to 20 units, so arrival is judged on the
  // position after the step, with a small tolerance for rounding.
  if (eng::distance(pos, final_target) > 1e-4f) return;
  static const eng::Name k_enemy{"enemy"};
  static const eng::Name k_damage_is{"damage_is"};
  if (eng::SceneObject* gb = final_gb.get(); gb && gb->compare_tag(k_enemy)) {
    // Without a manager the bullet's own bullet_damage_value is delivered, 10 unless changed.
    if (bullet_manager* m = bullet_manager::Instance())
      bullet_damage_value = m->bullet_damage_capacity;
    world().send_message(gb, k_damage_is, bullet_damage_value, false);
  }
  world().destroy(object());
}

void simple_bullet_mover::reflect(eng::ClassBuilder<simple_bullet_mover>& c) {
  c.field("speed_of_bullet", &simple_bullet_mover::speed_of_bullet)
      .field("final_target", &simple_bullet_mover::final_target)
      .field("final_gb", &simple_bullet_mover::final_gb)
      .field("bullet_damage_value", &simple_bullet_mover::bullet_damage_value)
      .op("set_final_target", &simple_bullet_mover::set_final_target)
      .op("set_final_gb", &simple_bullet_mover::set_final_gb);
}

ENG_REGISTER(simple_bullet_mover);
