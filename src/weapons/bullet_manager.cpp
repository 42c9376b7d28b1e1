// bullet_manager.cpp - the golden-bullet decision.
#include "weapons/bullet_manager.h"

// Answers whether exactly one object carries enemy_tag; none, or two and more, give false. The
// setters change the tag and the damage value that this persistent holder keeps between scenes.
bool bullet_manager::should_golden_bullet() {
  // The name is built afresh here, so a replaced tag counts from the next call.
  return world().count_with_tag(eng::Name(enemy_tag)) == 1;
}

void bullet_manager::set_enemy_tag(std::string tag_string) {
  if (!tag_string.empty()) enemy_tag = std::move(tag_string);
}

void bullet_manager::set_bullet_damage_capacity(float new_capacity) {
  bullet_damage_capacity = new_capacity;
}

void bullet_manager::reflect(eng::ClassBuilder<bullet_manager>& c) {
  c.field("bullet_damage_capacity", &bullet_manager::bullet_damage_capacity)
      .field("is_sound_on", &bullet_manager::is_sound_on)
      .field("enemy_tag", &bullet_manager::enemy_tag)
      .op("should_golden_bullet", &bullet_manager::should_golden_bullet)
      .op("set_enemy_tag", &bullet_manager::set_enemy_tag)
      .op("set_bullet_damage_capacity", &bullet_manager::set_bullet_damage_capacity);
}

ENG_REGISTER(bullet_manager);
