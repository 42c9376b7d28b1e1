// on_barrel_explode.h - explosive barrels and destructible buildings.
//
// On an object tagged "explosion_barrel". A player bullet sends
// explode_barrel: a barrel explodes at once; a building (is_building) loses
// 100 of its `health` per bullet and explodes at 0 or below (15 hits at the
// default 1500). A rocket sends explode_barrel_rocket: it explodes at once,
// building or not.
//
// The explosion spawns every entry of destroy_templates (the wreck, the blast)
// at the object - a barrel's turned -90 degrees about x, a building's with the
// building's rotation - and runs one strike per entry: a frame later, every
// living soldier within min_explode_distance dies (die_with_barrel_explosion,
// or die_with_building for a building), one within max_explode_distance takes
// 50, and every one of them, near or far, is alarmed (start_shooting); then
// the blast sound ("barrel_shot_sound" / "building_blast_sound" to
// "interactive_sound") and the combat music (change_music 2 to
// "ingame_music") are asked for and the object is removed. With the default
// radii (6 and 6) only the lethal inner radius counts; two entries strike
// twice, so the outer ring then takes 50 twice. An object explodes only once,
// however many hits arrive before it is gone.
#pragma once

#include <vector>

#include "platform/coroutine.h"
#include "platform/scene.h"
#include "platform/world.h"

class on_barrel_explode : public eng::Behaviour {
 public:
  static constexpr float kBulletDamage = 100;
  static constexpr float kOuterDamage = 50;

  std::vector<eng::PrefabRef> destroy_templates = std::vector<eng::PrefabRef>(2);  // wreck, blast
  float max_explode_distance = 6;
  float min_explode_distance = 6;
  bool is_building = false;
  float health = 1500;  // a building's remaining strength

  void explode_barrel();
  void explode_barrel_rocket();

  static void reflect(eng::ClassBuilder<on_barrel_explode>& c);

 private:
  void explode();
  eng::Task strike();
  bool exploded_ = false;
};
