// hit_targets.cpp - finding the receivers of a shot.
#include "weapons/hit_targets.h"

#include "platform/log.h"
#include "platform/world.h"
#include "weapons/enemy_damage_manager.h"

namespace {
const eng::Name k_damage_is{"damage_is"};

// Registered by the enemy code; null in a build or test without it.
const eng::ClassInfo* class_named(const char* name) { return eng::registry::find(name); }
}  // namespace

eng::SceneObject* root_of(eng::SceneObject* o) {
  if (!o) return nullptr;
  while (o->parent()) o = o->parent();
  return o;
}

bool self_or_root_tagged(eng::SceneObject* o, eng::Name tag) {
  return o && (o->compare_tag(tag) || root_of(o)->compare_tag(tag));
}

eng::Behaviour* soldier_health_of(eng::SceneObject* o) {
  // Both soldier designs answer the same damage messages; a golden bullet or
  // a rocket that found only one of them left the other design unkillable.
  static const eng::ClassInfo* animated = class_named("enemy_damage");
  static const eng::ClassInfo* clip_driven = class_named("enemy_controller");
  for (; o; o = o->parent()) {
    if (animated)
      if (eng::Behaviour* b = o->get_component(*animated)) return b;
    if (clip_driven)
      if (eng::Behaviour* b = o->get_component(*clip_driven)) return b;
  }
  return nullptr;
}

bool is_helicopter(eng::SceneObject* o) {
  const eng::ClassInfo* ci = class_named("heli_controller");
  return o && ci && o->get_component(*ci);
}

eng::Behaviour* damage_receiver_of(eng::SceneObject* o) {
  eng::Behaviour* health = soldier_health_of(o);
  // Range dummies and other simple targets carry the minimal receiver instead.
  for (eng::SceneObject* p = o; p && !health; p = p->parent())
    health = p->get_component<enemy_damage_manager>();
  return health;
}

bool damage_enemy_health(eng::SceneObject* o, float amount) {
  eng::Behaviour* health = damage_receiver_of(o);
  if (!health) {
    eng::log_debug("SendMessage damage_is has no receiver!");
    return false;
  }
  return health->world().call(health, k_damage_is, amount);
}
