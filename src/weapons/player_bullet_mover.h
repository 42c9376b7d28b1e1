// player_bullet_mover.h - the visible bullet or rocket of a player's shot.
//
// The gun has already decided what its aiming ray hit and how much damage the
// shot carries; this projectile flies from the muzzle to the hit point at 500
// units per second and, on arrival, delivers the result by the tag of the hit
// object, spawns the impact effect of its material, and is destroyed. It lives
// at most 2 s, so a target more than 1000 units away is never reached and the
// shot deals nothing. A hit object destroyed during the flight counts as a hit
// on nothing.
//
// Plain bullet, by the hit object's tag (first match wins):
//   body                        damage_is(damage) to its soldier health
//   Enemy / enemy_soldier, or root enemy_soldier   damage_is(damage) to it
//   wall                        nothing
//   explosion_barrel            explode_barrel to it; sand effect
//   sand / water / wood         the material's effect (wood: a helicopter takes 100)
//   metal                       metal effect and an impact mark stuck to it
//                               (a helicopter takes 100)
// Rocket: blockers and barrels blow up and report the blast for area damage;
// soldiers and enemies hit directly take 5000; helicopters 5010 (wood, sand)
// or 5001 (metal); water only splashes; a wall or anything else does nothing.
// A blast is reported once per rocket, as rocket_hit(bullet) to the object
// tagged "rocket_damage_controller".
//
// Impact effects show where the aiming ray met the surface (hit_point, turned
// so that their forward is the surface normal), or, without one, at the
// bullet, facing back along its flight. Besides the material's effect a plain
// bullet leaves blood where it strikes a soldier, and dust with a bullet hole
// on walls and other cover (blockers); these only show, they change no result.
#pragma once

#include "platform/scene.h"
#include "platform/world.h"

class player_bullet_mover : public eng::Behaviour {
 public:
  static constexpr float kSpeed = 500;     // units per second
  static constexpr float kLifetime = 2;    // seconds of game time
  static constexpr float kArrived = 1e-5f;  // units

  eng::Vec3 target{};                     // world point to fly to (set by the gun)
  eng::Ref<eng::SceneObject> target_object;  // what the aiming ray hit
  float damage_is = 0;                    // damage carried; a rocket overwrites it
  bool is_rocket = false;
  eng::PrefabRef explosion;
  bool is_call = false;  // the rocket has reported its blast
  eng::PrefabRef sand_effect_template, water_effect_template, wood_effect_template,
      metal_effect_template, metal_effect_template_impact;
  eng::PrefabRef wall_effect_template;   // walls and cover: dust and a bullet hole
  eng::PrefabRef blood_effect_template;  // soldiers hit
  eng::Vec3 hit_point{};   // on the surface (set by the gun); zero: unknown
  eng::Vec3 hit_normal{};  // of the surface there; zero: unknown

  void start() override;
  void update() override;

  static void reflect(eng::ClassBuilder<player_bullet_mover>& c);

 private:
  void bullet_hit(eng::SceneObject* o);
  void rocket_hit(eng::SceneObject* o);
  void spawn(const eng::PrefabRef& effect);
  // Where an impact effect goes and how it is turned.
  eng::Vec3 impact_point() const;
  eng::Quat impact_rotation() const;
  void damage(eng::SceneObject* to, float amount);
  void damage_helicopter(eng::SceneObject* o, float amount);
  bool report_blast();
  void play_rocket_sound();
  bool resolved_ = false;
};
