// hit_targets.h - who a player's shot is talking to.
//
// The gun and its bullets decide what a hit means from the tags of the object
// the aiming ray hit and of its root (the top of its hierarchy): "head" and
// "body" are parts of a soldier whose root is tagged "enemy_soldier";
// "Enemy" marks helicopters and other live enemies; the material tags pick the
// impact effect. These helpers find the receivers the rules name without this
// folder depending on the enemy code: the soldiers' health behaviours (the
// animated soldier's `enemy_damage`, the clip-driven soldier's
// `enemy_controller`) and the helicopter behaviour (`heli_controller`) are
// looked up by class name, so a mission without them simply finds none.
#pragma once

#include "platform/name.h"
#include "platform/object.h"

namespace hit_tags {
inline const eng::Name head{"head"};
inline const eng::Name body{"body"};
inline const eng::Name Enemy{"Enemy"};
inline const eng::Name enemy_soldier{"enemy_soldier"};
inline const eng::Name wall{"wall"};
inline const eng::Name wood{"wood"};
inline const eng::Name metal{"metal"};
inline const eng::Name sand{"sand"};
inline const eng::Name water{"water"};
inline const eng::Name blocker{"blocker"};
inline const eng::Name explosion_barrel{"explosion_barrel"};
}  // namespace hit_tags

// The top of the object's hierarchy (the object itself when it has no parent).
eng::SceneObject* root_of(eng::SceneObject* o);
// True when the object or its root carries the tag.
bool self_or_root_tagged(eng::SceneObject* o, eng::Name tag);
// The soldier health behaviour (either design) on the object or its nearest
// parent, or null.
eng::Behaviour* soldier_health_of(eng::SceneObject* o);
// True when the object carries a helicopter behaviour.
bool is_helicopter(eng::SceneObject* o);
// The receiver a hit on the object delivers its damage to: the soldier health
// on it or above it, or else the nearest simple target health
// (enemy_damage_manager); null when there is neither.
eng::Behaviour* damage_receiver_of(eng::SceneObject* o);
// Delivers `damage_is(amount)` to the soldier health behaviour (either design) on the object
// or its nearest parent, or else to the nearest simple target health
// (enemy_damage_manager). False, with the engine's no-receiver line, when
// there is neither.
bool damage_enemy_health(eng::SceneObject* o, float amount);
