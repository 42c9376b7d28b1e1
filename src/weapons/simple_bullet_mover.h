// simple_bullet_mover.h - a plain bullet that answers the golden bullet's messages.
//
// A stand-in template for the golden bullet (set_final_target /
// set_final_gb): it flies straight to the point at speed_of_bullet units per
// game second and, when the object hit is tagged "enemy", delivers
// bullet_manager's bullet_damage_capacity as damage_is, then removes itself.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

class simple_bullet_mover : public eng::Behaviour {
 public:
  float speed_of_bullet = 1000;
  eng::Vec3 final_target{};
  eng::Ref<eng::SceneObject> final_gb;
  float bullet_damage_value = 10;

  void update() override;
  void set_final_target(eng::Vec3 target_to_set);
  void set_final_gb(eng::SceneObject* gb_to_set);

  static void reflect(eng::ClassBuilder<simple_bullet_mover>& c);

 private:
  bool has_target_ = false;
};
