// enemy_damage.h - health of a soldier driven by an animation controller.
//
// Every hit (`damage_is`) shows blood and tallies the soldier on the HUD; at 0
// health the soldier dies exactly once: it is retagged "dead_soldier" (so no
// search for living enemies finds it), counted as a kill, its animation stops,
// its bones are released so the body falls as a ragdoll, the wave manager
// checks the survivors, and the body is removed 7 s later. Later hits, however
// many arrive in the same frame, are ignored.
//
// The movement and attack behaviours beside it read `is_dead`; the alarm
// (`start_shooting`) is passed on to them.
#pragma once

#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/scene.h"
#include "platform/world.h"

class enemy_damage : public eng::Behaviour {
 public:
  static constexpr float k_remove_after = 7.f;

  int animal_num = 0;
  int weight = 0;
  eng::Ref<eng::SceneObject> hud;  // marker over the soldier, hidden at death
  int health_value = 100;
  bool is_dead = false;
  eng::PrefabRef blood_effect;
  eng::PrefabRef air_strike_explosion;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::NavMeshAgent> agent;  // the own object's, for the movement behaviours
  bool is_night_vision = false;
  eng::Ref<eng::SceneObject> horn;

  void start() override;

  void damage_is(float amount);
  void die_with_barrel_explosion();
  // A falling building kills like a barrel blast.
  void die_with_building() { die_with_barrel_explosion(); }
  void die_with_air_strike();
  void start_shooting();
  void my_spawn_id(int) {}
  void golden_shot_stop_navmesh_agent() {}
  void SetBoneKinematic(bool active);
  void turn_hudd_off();
  void horn_off();
  void destroy_me();

  static void reflect(eng::ClassBuilder<enemy_damage>& c);

 private:
  void die();
};
