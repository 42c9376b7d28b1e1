// player_bullet_mover.cpp - flight and hit resolution of the player's bullet.
#include "weapons/player_bullet_mover.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/log.h"
#include "startup/game_manager1.h"
#include "weapons/hit_targets.h"

namespace {
// Flies a projectile to a point chosen beforehand and resolves the hit there by the tag of the
// object it was given, without any collision test of its own. start() sets the lifetime and
// heading, update() moves the projectile until it arrives, and then exactly one of bullet_hit or
// rocket_hit runs. Both share the helpers for effects and damage, and only rockets report a blast.
// `resolved_` guards the delivery of the hit, and `is_call` guards the blast report.
const eng::Name k_damage_is{"damage_is"};
const eng::Name k_explode_barrel{"explode_barrel"};
const eng::Name k_explode_barrel_rocket{"explode_barrel_rocket"};
const eng::Name k_rocket_hit{"rocket_hit"};
const eng::Name k_rocket_damage_controller{"rocket_damage_controller"};

constexpr float k_heli_bullet_damage = 100;
constexpr float k_rocket_soldier_damage = 5000;
constexpr float k_rocket_heli_metal_damage = 5001;
constexpr float k_rocket_heli_damage = 5010;
// The metal impact mark sits a little off the hit point, turned onto the surface.
constexpr eng::Vec3 k_metal_mark_offset{0.08f, 0, 0};
}  // namespace

void player_bullet_mover::start() {
  if (is_rocket) play_rocket_sound();
  // A target at the world origin is taken as not set, so the projectile is removed without flying
  // or hitting anything.
  if (target.sqr_length() <= kArrived * kArrived) {
    world().destroy(object());
    return;
  }
  world().destroy(object(), kLifetime);
  // The heading also matters on arrival: impact_rotation falls back on it when no surface normal
  // is known.
  object()->look_at(target);
}

void player_bullet_mover::update() {
  // Prevents a second delivery if update runs again before the requested destruction takes effect.
  if (resolved_) return;
  eng::Vec3 pos = object()->position();
  // Arrival is tested before moving, so the hit is resolved in the update after the one that
  // reaches the target. With 20 units to go at 60 frames per second, the steps end at about 8.3,
  // 16.7 and 20, and the fourth update delivers the hit.
  if (eng::distance(pos, target) <= kArrived) {
    resolved_ = true;
    eng::SceneObject* hit = target_object.get();
    // An object already marked for destruction can still be referenced, so it is turned into a hit
    // on nothing here.
    if (hit && hit->is_destroy_pending()) hit = nullptr;
    if (is_rocket)
      rocket_hit(hit);
    else
      bullet_hit(hit);
    world().destroy(object());
    return;
  }
  // The step must stop at the target and not pass it, because arrival allows only 1e-5 units of
  // distance.
  object()->set_position(eng::move_towards(pos, target, kSpeed * world().delta_time()));
}

void player_bullet_mover::bullet_hit(eng::SceneObject* o) {
  using namespace hit_tags;
  if (!o) return;
  if (o->compare_tag(body)) {
    spawn(blood_effect_template);
    damage_enemy_health(o, damage_is);
  } else if (o->compare_tag(Enemy) || self_or_root_tagged(o, enemy_soldier)) {
    // An object tagged Enemy with no soldier tag on itself or its root takes damage without blood.
    if (self_or_root_tagged(o, enemy_soldier)) spawn(blood_effect_template);
    damage(o, damage_is);
  } else if (o->compare_tag(wall) || o->compare_tag(blocker)) {
    spawn(wall_effect_template);
  } else if (o->compare_tag(explosion_barrel)) {
    world().send_message(o, k_explode_barrel);
    spawn(sand_effect_template);
  } else if (o->compare_tag(sand)) {
    spawn(sand_effect_template);
  } else if (o->compare_tag(water)) {
    spawn(water_effect_template);
  } else if (o->compare_tag(wood)) {
    spawn(wood_effect_template);
    damage_helicopter(o, k_heli_bullet_damage);
  } else if (o->compare_tag(metal)) {
    spawn(metal_effect_template);
    // The mark is attached to the hit object so that it moves along with it, for instance on a
    // flying helicopter.
    if (metal_effect_template_impact)
      world().instantiate(metal_effect_template_impact, object()->position() + k_metal_mark_offset,
                          eng::Quat::euler(0, 0, 90), o);
    damage_helicopter(o, k_heli_bullet_damage);
  }
}

void player_bullet_mover::rocket_hit(eng::SceneObject* o) {
  using namespace hit_tags;
  if (!o) return;
  if (o->compare_tag(blocker) || o->compare_tag(explosion_barrel)) {
    spawn(explosion);
    // report_blast() stands first in the condition so that blockers report too; the barrel message
    // follows only when this call made the report.
    if (report_blast() && o->compare_tag(explosion_barrel))
      world().send_message(o, k_explode_barrel_rocket);
  } else if (o->compare_tag(body) || root_of(o)->compare_tag(enemy_soldier)) {
    spawn(explosion);
    // The carried damage is replaced first, since the gun's value would otherwise be passed on to
    // the soldier's health.
    damage_is = k_rocket_soldier_damage;
    damage_enemy_health(o, damage_is);
  } else if (o->compare_tag(Enemy) || o->compare_tag(enemy_soldier)) {
    spawn(explosion);
    damage(o, k_rocket_soldier_damage);
  } else if (o->compare_tag(wood) || o->compare_tag(sand)) {
    spawn(explosion);
    // Called for its report alone; the direct damage below does not depend on the result.
    report_blast();
    damage_helicopter(o, k_rocket_heli_damage);
  } else if (o->compare_tag(metal)) {
    spawn(explosion);
    damage_helicopter(o, k_rocket_heli_metal_damage);
  } else if (o->compare_tag(water)) {
    spawn(water_effect_template);
  }
}

void player_bullet_mover::spawn(const eng::PrefabRef& effect) {
  if (effect) world().instantiate(effect, impact_point(), impact_rotation());
}

eng::Vec3 player_bullet_mover::impact_point() const {
  // The bullet flies to a point scattered around the hit; the surface is at the hit.
  return hit_point.sqr_length() > kArrived * kArrived ? hit_point : object()->position();
}

eng::Quat player_bullet_mover::impact_rotation() const {
  eng::Vec3 n = hit_normal.sqr_length() > 1e-6f ? hit_normal : -object()->forward();
  // Checked before normalising, since a vector of zero length has no direction.
  if (n.sqr_length() < 1e-6f) return eng::Quat::identity();
  n = n.normalized();
  // A look rotation needs an up vector that is not parallel to its forward. For a floor with
  // normal (0, 1, 0), or any normal within about 8 degrees of vertical, the world's forward axis
  // takes that role.
  return eng::Quat::look_rotation(n, std::fabs(n.y) > 0.99f ? eng::Vec3::forward() : eng::Vec3::up());
}

void player_bullet_mover::damage(eng::SceneObject* to, float amount) {
  // A rocket records the amount it really dealt, while a plain bullet keeps the damage set by the
  // gun.
  if (is_rocket) damage_is = amount;
  world().send_message(to, k_damage_is, amount);
}

void player_bullet_mover::damage_helicopter(eng::SceneObject* o, float amount) {
  // Wood and metal scenery passes through here too and takes no damage.
  if (is_helicopter(o)) damage(o, amount);
}

bool player_bullet_mover::report_blast() {
  if (is_call) return false;
  // Set before the controller is looked up, so a scene without one still counts as reported. The
  // result is then true, and a barrel that was hit still explodes.
  is_call = true;
  eng::SceneObject* controller = world().find_with_tag(k_rocket_damage_controller);
  if (!controller) {
    eng::log_debug("SendMessage rocket_hit has no receiver!");
    return true;
  }
  // The projectile itself is the argument, and it is sent before update() requests the
  // projectile's destruction.
  world().send_message(controller, k_rocket_hit, eng::Value(object()));
  return true;
}

void player_bullet_mover::play_rocket_sound() {
  eng::AudioSource* source = get_component<eng::AudioSource>();
  if (!source) return;
  // At zero volume the source is stopped explicitly, which also silences a sound that is already
  // playing.
  if (GameManager1::sound_volume > 0)
    source->play();
  else
    source->stop();
}

void player_bullet_mover::reflect(eng::ClassBuilder<player_bullet_mover>& c) {
  c.field("target", &player_bullet_mover::target)
      .field("target_object", &player_bullet_mover::target_object)
      .field("damage_is", &player_bullet_mover::damage_is)
      .field("is_rocket", &player_bullet_mover::is_rocket)
      .field("explosion", &player_bullet_mover::explosion)
      .field("is_call", &player_bullet_mover::is_call)
      .field("sand_effect_template", &player_bullet_mover::sand_effect_template)
      .field("water_effect_template", &player_bullet_mover::water_effect_template)
      .field("wood_effect_template", &player_bullet_mover::wood_effect_template)
      .field("metal_effect_template", &player_bullet_mover::metal_effect_template)
      .field("metal_effect_template_impact", &player_bullet_mover::metal_effect_template_impact)
      .field("wall_effect_template", &player_bullet_mover::wall_effect_template)
      .field("blood_effect_template", &player_bullet_mover::blood_effect_template)
      .field("hit_point", &player_bullet_mover::hit_point)
      .field("hit_normal", &player_bullet_mover::hit_normal);
}

ENG_REGISTER(player_bullet_mover);
