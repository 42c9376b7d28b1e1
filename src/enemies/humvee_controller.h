// humvee_controller.h - an armoured car that drives in on the navigation mesh,
// stops short of its destination and opens fire.
//
// Before its first frame it picks a destination from the list on the object
// tagged "humvee_end_pos": the one with its spawn index (sent by the spawner
// with `set_spawn_id`) when the list is long enough, otherwise one drawn at
// random. Its NavMeshAgent drives there at a speed drawn from 7 to 9; every
// fifth frame, once within `stopping_distance` (a whole number drawn from 5
// to 14) of the point, it stops and sends `start_firing` to its gun.
//
// It dies only when its health goes below 0, and once: it counts
// `GameManager::humvee_destroyed`, leaves its wreck in its place (turned as
// the vehicle was), shows the explosion when damage killed it, and is removed.
// `explode` (the soldiers' blast message) destroys it at once, without the
// explosion effect. The template tags it "Enemy", so the player's bullets and
// rockets and the air strike reach it through `damage_is`.
#pragma once

#include "platform/navigation.h"
#include "platform/scene.h"
#include "platform/world.h"

class class_of_trans;

class humvee_controller : public eng::Behaviour {
 public:
  static constexpr int k_min_stop = 5;
  static constexpr int k_max_stop = 14;
  static constexpr float k_min_speed = 7.f;
  static constexpr float k_max_speed = 9.f;

  eng::Ref<class_of_trans> spawn_points;        // on "humvee_spawn_pos"
  eng::Ref<class_of_trans> destination_points;  // on "humvee_end_pos"
  eng::Ref<eng::NavMeshAgent> agent;
  int my_pos_id = -1;
  eng::Vec3 target_point{};
  float stopping_distance = 0;
  bool is_moving = false;
  int counter = 0;
  int total_health = 100;
  bool is_destroyed = false;
  eng::Ref<eng::SceneObject> weapon;  // optional gun (enemy_weapon_controller)
  eng::PrefabRef wreck;               // optional destroyed vehicle
  eng::PrefabRef air_strike_explosion;

  void start() override;
  void update() override;

  void set_spawn_id(int id) { my_pos_id = id; }
  void damage(int amount);
  // The player's shots and the air strike; counted like damage().
  void damage_is(float amount) { damage(static_cast<int>(amount)); }
  // Destroyed at once (the argument of the blast message is ignored).
  void explode();

  static void reflect(eng::ClassBuilder<humvee_controller>& c);

 private:
  void drive_to_destination();
  void destroy_vehicle(bool with_explosion);
};
