// soldier_aim.h - how a soldier aims and fires its bullets at the player.
//
// A soldier's bullets scatter around the camera: x by a whole number from -2
// to 1, y by a real number from -1.5 to 0.5; every fifth bullet of a soldier
// goes exactly to the player's position.
#pragma once

#include "platform/scene.h"
#include "platform/world.h"

// The target of a soldier's bullet number `bullet_count` (counted from 1).
eng::Vec3 soldier_bullet_target(eng::Vec3 camera, eng::Vec3 player, int bullet_count);

// Instantiates an enemy bullet template at `from` (no rotation) flying to
// `target`. Null, with a debug line, when the template is missing or bad.
eng::SceneObject* fire_enemy_bullet(eng::World& w, const eng::PrefabRef& bullet, eng::Vec3 from, eng::Vec3 target);
