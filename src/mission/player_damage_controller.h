// player_damage_controller.h - the player's health.
//
// Sits on the player object (tagged "Player"). Enemy fire (and the gun's miss
// penalty) reach it as `make_damage`; health is 100 - overall_damage and 100
// or more is death, reported once to the mission state. After each hit the
// player is invulnerable for `healed_time` (shorter on higher levels) while a
// red full-screen overlay fades out; a heavy hit (12 or more) always lands and
// opens a new window. A revive (`Respwan_The_Player`, then `use_medic_kit`)
// brings the player back with full health.
#pragma once

#include <vector>

#include "platform/coroutine.h"
#include "platform/ui.h"
#include "platform/world.h"

class player_damage_controller : public eng::Behaviour {
 public:
  // Hits of this size or more land even inside the invulnerability window.
  static constexpr float k_heavy_hit = 12.f;

  float overall_damage = 0;
  bool can_damage = true;
  bool is_player_dead = false;
  float r = 1, g = 0, b = 0;  // the overlay's own colour, taken before the first frame
  eng::Ref<eng::SceneObject> gui_obj;
  int level_no = 1;
  float healed_time = 1.2f;
  eng::Ref<eng::Image> damage_shower_texture;  // optional red overlay
  eng::Ref<eng::SceneObject> scraths;
  eng::Ref<eng::SceneObject> ingame_panel;
  std::vector<eng::Ref<eng::SceneObject>> pos_to_shoot_heli;

  // The invulnerability window of a level: 1.2 - 0.05 x level, within 0.3 .. 1.2 s.
  static float healed_time_for(int level);

  void start() override;
  void update() override;

  void make_damage(float current_damage);
  void use_medic_kit();
  void Respwan_The_Player();
  void kill_the_player();
  void show_damage();

  static void reflect(eng::ClassBuilder<player_damage_controller>& c);

 private:
  eng::Task recover();
  void set_overlay(bool shown, float alpha);
  eng::TaskId recovery_{};
};
