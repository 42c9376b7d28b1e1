// hit_points.h - what a blast can hurt: a pool of hit points on a level prop
// or vehicle part. Explosions (`projectile_explosion`) hand their damage to
// every hit-point component within their radius. When the pool runs out the
// object hears `hit_points_gone` once, and is removed when `remove_when_gone`.
#pragma once

#include "platform/world.h"

class hit_points : public eng::Behaviour {
 public:
  int hp = 100;
  bool remove_when_gone = false;

  void apply_damage(int amount);
  bool is_gone() const { return gone_; }

  static void reflect(eng::ClassBuilder<hit_points>& c);

 private:
  bool gone_ = false;
};
