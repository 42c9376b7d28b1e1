// enemy_weapon_controller.h - the gun of a helicopter or armoured vehicle.
//
// Idle until the player comes within `min_distance` of the vehicle (checked
// every fifth frame) or `start_firing` arrives; from then on it fires at the
// player's position until the vehicle is gone. It does nothing while the
// mission is not being played (the HUD's Mode is not 0), while the golden
// bullet's kill camera or an automatic shot runs, and once the mission is over. A rocket-armed gun alternates,
// by draw, between bursts of 50 bullets and single rockets (one every 3 s).
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/world.h"

class InGameGUI;

class enemy_weapon_controller : public eng::Behaviour {
 public:
  static constexpr int k_burst = 50;
  static constexpr float k_rocket_rate = 3.f;

  float fire_rate = 0.04f;
  float min_distance = 100.f;
  eng::PrefabRef bullet;
  eng::PrefabRef rocket;
  std::vector<eng::Ref<eng::SceneObject>> bullet_pos;
  bool has_rocket = false;
  eng::Ref<eng::SceneObject> player;
  eng::Vec3 player_pos{};
  bool can_fire = false;
  float next_fire_time = 0;
  float simple_fire_rate = 0.04f;
  float rocket_fire_rate = k_rocket_rate;
  bool fire_rocket_on = false;
  int number_of_fire = 0;
  int bullet_counter = 0;
  int counter = 0;

  void start() override;
  void update() override;

  void start_firing() { can_fire = true; }
  void get_player_pos();

  static void reflect(eng::ClassBuilder<enemy_weapon_controller>& c);

 private:
  void shot_step(float t);
  void fire(const eng::PrefabRef& what, float t, bool face);
  void switch_mode(int limit);
  eng::Ref<InGameGUI> hud_;
};
