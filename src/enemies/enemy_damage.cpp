// enemy_damage.cpp
#include "enemies/enemy_damage.h"

#include <vector>

#include "enemies/component_call.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/nav_markers.h"
#include "platform/physics.h"

namespace {
const eng::Name k_dead_soldier{"dead_soldier"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_env{"env"};
// Must stay equal to the op string registered in reflect(), because die() schedules the removal by
// this name and not by a direct call.
const eng::Name k_destroy_me{"destroy_me"};
const eng::Name k_back_to_orignal{"back_to_orignal"};
const eng::Name k_scared_run{"scared_run"};
const eng::Name k_start_firing{"start_firing"};
const eng::Name k_start_action{"start_action"};
const eng::Name k_PlayDieSounds{"PlayDieSounds"};
const eng::Name k_CheckForEnemies{"CheckForEnemies"};
}  // namespace

// An animator that was assigned beforehand is kept; only an empty reference is filled by the
// search.
void enemy_damage::start() {
  if (!animator) animator = object()->get_component_in_children<eng::Animator>(true);
  agent = get_component<eng::NavMeshAgent>();
  SetBoneKinematic(true);  // the body follows its animation until death
}

// Barrel, building and air strike deaths also come through here, so the is_dead test covers them
// all. With the default 100 health, a hit of 40.7 takes 40 and leaves 60; a further hit of 60
// reaches 0 and calls die().
void enemy_damage::damage_is(float amount) {
  if (is_dead) return;
  InGameGUI::last_animal_die = animal_num;
  InGameGUI::meatCollected += weight;
  health_value -= static_cast<int>(amount);  // toward zero: 99.9 takes 99
  // Spawned before the health test, so the killing hit bleeds as well.
  if (blood_effect) world().instantiate(blood_effect, object()->position(), eng::Quat::identity());
  if (health_value > 0) return;
  die();
}

void enemy_damage::die() {
  // Set before anything else, so a hit arriving through one of the calls below returns at once
  // from damage_is and the kill is counted once.
  is_dead = true;
  turn_hudd_off();
  object()->set_tag(k_dead_soldier);
  ++GameManager::soldier_killed;
  if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui))
    if (auto* hud_script = gui->get_component<InGameGUI>()) hud_script->update_soldier_killed();
  // An animator left alive would go on posing the bones that are handed to physics at the end of
  // this method.
  if (eng::Animator* a = animator.get()) world().destroy(a);
  // Only schedules the removal: the object has to last through the steps below and while the body
  // falls.
  invoke(k_destroy_me, k_remove_after);
  if (is_night_vision) send_message(k_back_to_orignal, {}, false);
  call_component(object(), "AnimalsSFX", k_PlayDieSounds);
  // The dead soldier is already out of the "enemy_soldier" search.
  call_component(world().find_with_tag(k_env), "Wave_manager", k_CheckForEnemies);
  SetBoneKinematic(false);
}

// From the default 100 health this leaves -900, which counts as dead. A health_value configured
// above 1000 would survive it.
void enemy_damage::die_with_barrel_explosion() { damage_is(1000); }

void enemy_damage::die_with_air_strike() {
  damage_is(1000);
  // The object still exists here, since death only schedules its removal. The effect appears even
  // for a soldier who was dead already, because the early return is inside damage_is.
  if (air_strike_explosion) world().instantiate(air_strike_explosion, object()->position(), eng::Quat::identity());
}

void enemy_damage::start_shooting() {
  if (call_component(object(), "enemy_movement1", k_start_firing))
    if (eng::Animator* a = animator.get()) a->set_bool(k_scared_run, true);
  eng::Behaviour* patrol = component_named(object(), "enemy_movement2");
  // A patroller that is switched off does not get the alarm.
  if (patrol && patrol->is_active_and_enabled()) world().call(patrol, k_start_action);
}

// Visits the object itself and then its whole subtree; the lambda takes itself as a parameter so
// that it can recurse. True leaves the bodies to the animation, false to the physics.
void enemy_damage::SetBoneKinematic(bool active) {
  // Walked in place: a death in play allocates nothing.
  auto set = [active](auto& self, eng::SceneObject* o) -> void {
    for (eng::Behaviour* b : o->behaviours())
      if (b->class_info().is_a(&eng::class_of<eng::Rigidbody>())) static_cast<eng::Rigidbody*>(b)->is_kinematic = active;
    for (eng::SceneObject* c : o->children()) self(self, c);
  };
  set(set, object());
}

void enemy_damage::turn_hudd_off() {
  if (eng::SceneObject* h = hud.get()) h->set_active(false);
  // The on-screen marker of an escaping soldier goes with him.
  if (auto* marker = object()->get_component<eng::NavMarker>()) marker->set_enabled(false);
}

void enemy_damage::horn_off() {
  if (eng::SceneObject* h = horn.get()) h->set_active(false);
}

void enemy_damage::destroy_me() { world().destroy(object()); }

void enemy_damage::reflect(eng::ClassBuilder<enemy_damage>& c) {
  c.field("animal_num", &enemy_damage::animal_num)
      .field("weight", &enemy_damage::weight)
      .field("hud", &enemy_damage::hud)
      .field("health_value", &enemy_damage::health_value)
      .field("is_dead", &enemy_damage::is_dead)
      .field("blood_effect", &enemy_damage::blood_effect)
      .field("air_strike_explosion", &enemy_damage::air_strike_explosion)
      .field("animator", &enemy_damage::animator)
      .field("agent", &enemy_damage::agent)
      .field("is_night_vision", &enemy_damage::is_night_vision)
      .field("horn", &enemy_damage::horn)
      .op("damage_is", &enemy_damage::damage_is)
      .op("die_with_barrel_explosion", &enemy_damage::die_with_barrel_explosion)
      .op("die_with_building", &enemy_damage::die_with_building)
      .op("die_with_air_strike", &enemy_damage::die_with_air_strike)
      .op("start_shooting", &enemy_damage::start_shooting)
      .op("my_spawn_id", &enemy_damage::my_spawn_id)
      .op("golden_shot_stop_navmesh_agent", &enemy_damage::golden_shot_stop_navmesh_agent)
      .op("SetBoneKinematic", &enemy_damage::SetBoneKinematic)
      .op("turn_hudd_off", &enemy_damage::turn_hudd_off)
      .op("horn_off", &enemy_damage::horn_off)
      .op("destroy_me", &enemy_damage::destroy_me);
}

ENG_REGISTER(enemy_damage);
