// post_shooter.h - the state machine shared by the soldiers that run to a post
// and fire from it in bursts (enemy_attacking_active_sol, enemy_attacking_wave,
// enemy_attacking_tower).
//
// Before its first frame the soldier takes its post (`target_transform`) and
// runs to it; arrival (tested on every fifth frame, within 0.2 units) starts
// a burst: the controller plays "shooting_state" once per shot, one bullet
// fired as each begins, `max_shooting_allowed` + 1 of them; then
// "crouch_state"; then a new burst with a new draw of its size. A hit while
// running plays "hit_state" and then runs on.
//
// Shots scatter around the main camera (x a whole number from -2 to 1, y from
// -1.5 to 0.5); every fifth bullet of a soldier goes exactly to the player.
//
// Controller parameters: bools "running", "hide", "attack", "shoot",
// "being_hit"; float "rand_running".
#pragma once

#include "enemies/soldier_behaviour.h"
#include "platform/scene.h"

class dest_positions;

class post_shooter : public state_watching_soldier {
 public:
  float speed = 5;                               // running speed, units per second
  eng::PrefabRef bullet;                         // the enemy bullet template
  eng::Ref<eng::SceneObject> bullet_fire_pos;    // muzzle point
  eng::Ref<dest_positions> attacking_pos_class;  // the route lists of the post container
  int my_spawn_id_is = -1;                       // which route
  eng::Ref<eng::SceneObject> target_transform;   // the post
  bool is_running = false;
  int shoot_counter = 0;  // completed shooting states in this burst
  int max_shooting_allowed = 5;
  int bullet_count = 0;
  eng::Ref<eng::SceneObject> player;
  eng::Ref<eng::SceneObject> main_camera;

  post_shooter();
  void awake() override;
  void start() override;
  void update() override;

  // Choose the post (first point of route my_spawn_id_is) and run to it.
  void request_for_next_attacking_pos();
  void move_to_next_pos();
  // Run to `point`; `number` is ignored.
  void next_pos_is(eng::SceneObject* point, int number);
  // A new burst.
  void start_attack();
  void check_end_state() override;
  void play_hit_2();
  void make_hit_false();
  void stop_movement() { is_running = false; }
  void my_spawn_id(int id) { my_spawn_id_is = id; }
  void start_movement() {}
  void release_position() {}

  static void reflect(eng::ClassBuilder<post_shooter>& c);

 protected:
  // The tag of the container whose routes give the post (empty: none).
  virtual eng::Name post_container_tag() const = 0;
  // The burst size of a new burst.
  virtual int draw_burst_size() = 0;
  // Soldier-specific reasons for a frame to stop (after the golden-bullet guard).
  virtual bool frame_stops() { return false; }
  void on_watched_state_seen() override;
  // The last shooting state of a burst has ended (the crouch is watched next).
  virtual void end_burst();
  // The crouch after a burst has ended: by default a new burst.
  virtual void after_crouch();
  void run_to(eng::SceneObject* post);
  void take_player_and_camera();
  // One bullet from the muzzle to `aim` (every fifth to the player).
  void fire_bullet(eng::Vec3 aim);
  void fire_one();
  eng::Vec3 player_position() const;
  eng::Vec3 camera_position() const;
};
