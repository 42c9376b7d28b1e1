// projectile_explosion.h - the blast carried by a rocket template.
//
// `show_explosion` shows the effect at the rocket (removed 3 s later);
// `Active` makes an explosive rocket hurt every hit-point component within
// `explosion_radius` by `damage`, push every body there away from the rocket
// (force `explosion_force`, upward modifier 3), and removes the rocket. A
// rocket with a `life_time` above 0 is removed after that many seconds if
// nothing set it off; with `explode_on_contact` it also goes off when it
// strikes something solid.
#pragma once

#include "platform/scene.h"
#include "platform/world.h"

class projectile_explosion : public eng::Behaviour {
 public:
  static constexpr float k_effect_life = 3.f;
  static constexpr float k_upwards_modifier = 3.f;

  int damage = 100;
  eng::PrefabRef effect;
  bool explosive = true;
  float explosion_radius = 5.f;
  float explosion_force = 500.f;
  float life_time = 0;
  bool explode_on_contact = false;

  void start() override;
  void on_collision_enter(const eng::Contact& c) override;

  void show_explosion();
  void Active();

  static void reflect(eng::ClassBuilder<projectile_explosion>& c);

 private:
  bool went_off_ = false;
};
