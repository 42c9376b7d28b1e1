// heli_controller.h - health, death and carried soldiers of an enemy helicopter.
//
// The helicopter template is tagged "Enemy", so the player's bullets and
// rockets and the air strike (4000 to every "Enemy") reach `damage_is`. It
// dies only when its health goes below 0, and exactly once: it counts
// `GameManager::heli_destroyed`, passes the killing amount on to every
// carried soldier still there (`enemy_in_tower`), hands the same amount to
// its own Destructible (which breaks it into falling pieces and removes it),
// plays the building-blast voice effect, drops the "Enemy" tag and, when it
// hangs under a parent object, removes the parent with it. Later damage is
// ignored.
//
// heli_controller_1 (the tutorial helicopter) adds to this; see its header.
#pragma once

#include <vector>

#include "platform/world.h"

class heli_controller : public eng::Behaviour {
 public:
  int total_health = 999;
  std::vector<eng::Ref<eng::SceneObject>> enemy_in_tower;  // carried soldiers
  bool is_destroyed = false;
  int my_pos_id = -1;  // spawn index from the spawner; nothing reads it

  // Damage; real-number amounts arrive as their whole-number part.
  void damage_is(int amount);
  void my_spawn_id(int id) { my_pos_id = id; }
  // Answers the soldiers' blast message; a helicopter is not hurt by it.
  void explode() {}

  static void reflect(eng::ClassBuilder<heli_controller>& c);

 protected:
  // First step of the death, before anything is counted.
  virtual void on_death_begins() {}

 private:
  void die(int amount);
  void break_apart(int amount);
};
