// heli_controller_1.h - the tutorial helicopter: a heli_controller whose gun
// fires from the start, whatever the player's distance, and which ends the
// rocket lesson when it is shot down.
//
// At its death it first removes `wandering_points_to_destroy` (its own
// flight points). When it is removed after being destroyed while the stored
// tutorial step "tut" is 5 (destroy the helicopter), it sends `complete_tut`
// to the object tagged "tutorial", when there is one.
#pragma once

#include "enemies/heli_controller.h"

class heli_controller_1 : public heli_controller {
 public:
  static constexpr int k_rocket_lesson = 5;

  eng::Ref<eng::SceneObject> weapon;  // the gun (enemy_weapon_controller)
  eng::Ref<eng::SceneObject> wandering_points_to_destroy;

  void start() override;
  void on_destroy() override;

  static void reflect(eng::ClassBuilder<heli_controller_1>& c);

 protected:
  void on_death_begins() override;
};
