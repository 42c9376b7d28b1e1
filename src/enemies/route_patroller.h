// route_patroller.h - the state machine shared by the soldiers that walk the
// route of their spawn id (enemy_movement2, enemy_movement_wave,
// enemy_movement_tower, enemy_movement_tower_island).
//
// The soldier is moved directly (no navigation agent) from point to point of
// route `my_spawn_id_is` of the route list on the container tagged
// "dest_wand"; at each point it plays one of three idles ("idle_state"), then
// walks on, looping. An alarm (`start_action`) while walking plays the first
// reaction ("first_reaction_state") and then hands the soldier over to its
// attack behaviour; an alarm while standing in an idle hands over at once. A
// hit (`hit_play_2`) plays "hit_state" (then the first reaction) while walking
// or "hit_state_2" (then the hand-over) while standing; a hit soldier ignores
// later alarms. The members differ in how they begin, when a frame stops
// early, their alarm and their hand-over.
//
// Controller parameters: floats "mover_speed" (0.2 walking, 0.1 idle),
// "rand_idle", "rand_reaction"; bools "being_hit", "being_react", "running".
#pragma once

#include "enemies/soldier_behaviour.h"

class array_class_of_trans;

class route_patroller : public state_watching_soldier {
 public:
  float speed = 15;  // units per second
  eng::Ref<array_class_of_trans> wandering_class_trans;
  int my_spawn_id_is = -1;  // which route
  int switcher = -1;        // index of the current route point
  eng::Ref<eng::SceneObject> target_transform;
  bool is_normal_moving = false;  // walking to target_transform
  bool is_chukanna = false;       // the first reaction has been played
  bool is_hitted = false;
  bool golden_bullet_start = false;

  route_patroller();
  void start() override;
  void update() override;

  // The alarm.
  virtual void start_action();
  void my_spawn_id(int id) { my_spawn_id_is = id; }
  // Advance along the route (wrapping) and walk to the next point.
  void request_for_next_pos();
  // Walk to `point`; `number` is not used.
  void next_pos_is(eng::SceneObject* point, int number);
  void play_idle_anim();
  void check_end_state() override;
  void hit_play_2();
  void start_movement() { is_normal_moving = true; }
  void move_to_next_pos();
  // Stops walking; the first frame after a golden-bullet pause walks on.
  void stop_movement();
  void release_position() {}

  static void reflect(eng::ClassBuilder<route_patroller>& c);

 protected:
  // How the member begins (before its first frame).
  virtual void begin();
  // This frame stops before any movement (the member's frame guard).
  virtual bool frame_stops() = 0;
  // The end of the reaction or hit: the attack behaviour takes over.
  virtual void hand_over();
  // The standard alarm (ignored once hit).
  void standard_alarm();
  void play_first_reaction();
  void find_route_list();
  void disable_self_and_enable(const eng::ClassInfo& attack);
  bool standing_in_idle() const;
};
