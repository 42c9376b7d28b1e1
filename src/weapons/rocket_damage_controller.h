// rocket_damage_controller.h - the area damage of the player's rocket blasts.
//
// One per mission scene, tagged "rocket_damage_controller". A rocket that
// bursts on the ground, a blocker or a barrel reports its blast here once
// (rocket_hit with the rocket's transform). The controller moves to the
// blast, shows `explosion` there, and one frame later hurts every living
// soldier by its distance d from the blast:
//   d < min_explode_distance   1500 (kills; stored in damage_is)
//   d < max_explode_distance   50
//   farther                    nothing
// min_explode_distance is 0 unless the scene sets it, so by default only the
// outer ring applies.
#pragma once

#include "platform/coroutine.h"
#include "platform/scene.h"
#include "platform/world.h"

class rocket_damage_controller : public eng::Behaviour {
 public:
  static constexpr float kInnerDamage = 1500;
  static constexpr float kOuterDamage = 50;

  eng::PrefabRef explosion;
  float min_explode_distance = 0;
  float damage_is = 0;  // the last inner-radius damage sent
  float max_explode_distance = 15;

  void rocket_hit(eng::SceneObject* pos);

  static void reflect(eng::ClassBuilder<rocket_damage_controller>& c);

 private:
  eng::Task blast();
};
