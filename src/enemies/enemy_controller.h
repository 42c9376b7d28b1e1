// enemy_controller.h - a self-contained soldier driven by an animation player.
//
// It runs in place until alarmed (`start_shooting`) or, as a paratrooper,
// descends from 50 units up to its landing point; then it faces the player and
// fires one bullet per completed firing clip. It holds its own health: bullets
// entering its trigger, blasts (`explode`), air strikes and plain damage
// messages wear it down; at 0 it plays its death clip, is counted once as a
// kill, retagged "dead_soldier" and removed 4 s later. A heavy rocket hitting
// it knocks down the soldiers within 15 units around it. It answers every
// damage message the player's weapons send a soldier (bullets, rockets, the
// golden bullet, blasts and air strikes), as `enemy_damage` does.
//
// Clip list entries used: 4 death, 5 firing, 6 blast death, 7 running.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/world.h"

class InGameGUI;

class enemy_controller : public eng::Behaviour {
 public:
  static constexpr int k_death_clip = 4, k_fire_clip = 5, k_blast_clip = 6, k_run_clip = 7;
  static constexpr float k_blast_radius = 15.f;
  static constexpr float k_descent_speed = 45.f;
  static constexpr float k_remove_after = 4.f;
  static constexpr int k_lethal_blast = 1000;

  int health_value = 100;
  bool is_dead = false;
  bool is_soldier_dead = false;
  bool is_running = false;
  bool is_paratrooper = false;
  eng::Ref<eng::SceneObject> parachute_obj;
  eng::Vec3 target_point{};
  eng::Vec3 player_pos{};
  eng::Ref<eng::SceneObject> cam_transform;
  std::vector<std::string> animations;
  std::string current_animation;
  eng::Ref<eng::AnimationPlayer> anim;
  eng::PrefabRef bullet;
  eng::Ref<eng::SceneObject> bullet_fire_pos;
  eng::PrefabRef blood_effect;
  eng::Ref<eng::SceneObject> blood_ins_pos;
  eng::PrefabRef air_strike_explosion;
  eng::Ref<eng::SceneObject> arrow_ptr;
  eng::Ref<eng::SceneObject> health_dis_contrl;
  int counter = 0;
  int bullet_count = 0;
  eng::Ref<InGameGUI> gui_script;
  int spawn_id = -1;

  void awake() override;
  void start() override;
  void update() override;
  void on_trigger_enter(const eng::Contact& c) override;

  void start_shooting();
  void damage_is(float amount);
  void damage();
  void explode(eng::Vec3 blast_point);
  void die_with_air_strike();
  // The lethal ring of a barrel or a falling building: a blast death, as the
  // animated soldier's 1000 points.
  void die_with_barrel_explosion() { blast_hit(k_lethal_blast); }
  void die_with_building() { blast_hit(k_lethal_blast); }
  void my_spawn_id(int id) { spawn_id = id; }

  static void reflect(eng::ClassBuilder<enemy_controller>& c);

 private:
  const std::string& clip(int i) const;
  void play_clip(int i, float fade);
  // After a subtraction: the bar, blood and, at 0, the death. True on a death.
  bool hit_step();
  // A blast's damage: the bar, blood and, at 0, the blast death clip.
  void blast_hit(int amount);
  void show_health();
  void bleed();
  void count_death();
  void fall_under_gravity();
  void fire_bullet();
  eng::Task landing();
  bool landing_started_ = false;
  bool dropped_ = false;
  eng::Ref<eng::Rigidbody> body_;
};
