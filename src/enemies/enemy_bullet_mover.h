// enemy_bullet_mover.h - a bullet or rocket fired at the player.
//
// The shooter instantiates the template and aims it at once (aim_at). The
// bullet flies straight there at 150 units per second; passing through the
// player's trigger volume it hurts the player (`make_damage`), and on reaching
// the target it is removed (a rocket explodes there and may still hurt the
// player). Every bullet is gone at the latest 5 s after its first frame.
// Simple bullets hit harder on higher levels; rockets keep their template
// damage. A boat gunner's bullet aims at the player's helicopter points.
#pragma once

#include "platform/world.h"

class enemy_bullet_mover : public eng::Behaviour {
 public:
  static constexpr float k_speed = 150.f;
  static constexpr float k_life_time = 5.f;
  static constexpr float k_boat_hit_damage = 3.f;
  static constexpr float k_rocket_arrival_damage = 4.f;

  eng::Vec3 target{};
  // Set once a shooter has aimed the bullet. The world origin is a point like
  // any other (the player's post may stand on it), so "not aimed" is this
  // flag, not a zero target.
  bool aimed = false;
  float damage = 10;
  bool is_rocket = false;
  bool on_boat = false;
  eng::Ref<eng::SceneObject> player;

  // Aims the bullet at a world point.
  void aim_at(eng::Vec3 point) {
    target = point;
    aimed = true;
  }
  // Damage of a simple bullet on level n (a boat gunner's on the boat levels).
  static int damage_for_level(int level, bool boat);

  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_enter(const eng::Contact& c) override;

  static void reflect(eng::ClassBuilder<enemy_bullet_mover>& c);

 private:
  void face_target();
  void hit_player(eng::SceneObject* who);
  bool hit_player_ = false;
};
