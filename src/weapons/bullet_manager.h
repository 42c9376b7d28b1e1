// bullet_manager.h - decides when the player's shot becomes a golden bullet.
//
// One persistent instance (Singleton<bullet_manager>, kept across scene
// loads). The gun asks should_golden_bullet() when its ray hits a soldier:
// the shot at the last living enemy becomes the slowed golden bullet with its
// kill camera. The same holder keeps the golden bullet's sound switch and the
// damage of the plain bullet variant.
#pragma once

#include <string>

#include "weapons/singleton.h"

class bullet_manager : public Singleton<bullet_manager> {
 public:
  float bullet_damage_capacity = 100;  // damage of the plain bullet variant
  bool is_sound_on = true;             // golden-bullet sounds allowed
  std::string enemy_tag = "enemy_soldier";

  static bullet_manager* Instance() { return mInstance(); }

  // True exactly when one active object carries enemy_tag: the shot's target
  // is the last enemy left.
  bool should_golden_bullet();
  // Replaces enemy_tag; an empty tag is ignored.
  void set_enemy_tag(std::string tag_string);
  void set_bullet_damage_capacity(float new_capacity);

  static void reflect(eng::ClassBuilder<bullet_manager>& c);
};
