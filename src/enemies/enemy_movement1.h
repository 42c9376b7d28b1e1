// enemy_movement1.h - the soldier that wanders with a navigation agent and,
// once alarmed, fights from firing points.
//
// Wandering: the soldier walks to a point drawn from the wandering-position
// distributor ("dest_wand"), plays one idle there ("idle_look" and
// "look_here_there" in turn), then asks for another point. Alarm
// (`start_firing`): it runs ("scared_run") to a point drawn from the firing
// list ("dest_pos"). At a cover point ("is_blocker") it crouches and stands
// to fire; each end of the firing stand is one cycle, and after 15 it runs
// (agent speed 4) to another firing point. At a pillar ("is_pillar") it waits
// behind the pillar, steps out once per soldier to the pillar's
// `pillar_new_destination`, and after 15 frames outside the firing stand
// moves on. Its bullets are fired by the controller's firing states.
//
// Arrival tests run on every fifth frame, each with its own counter. A dead
// soldier's agent is stopped and removed, and this behaviour stops.
#pragma once

#include "enemies/soldier_behaviour.h"

namespace eng {
class NavMeshAgent;
}
class enemy_damage;
class position_distributor;
class dest_positions;
class target_properties;

class enemy_movement1 : public soldier_behaviour {
 public:
  eng::Ref<eng::NavMeshAgent> agent;
  eng::Ref<enemy_damage> damage;
  eng::Ref<position_distributor> wandering_list;  // on "dest_wand"
  eng::Ref<dest_positions> firing_list;           // on "dest_pos"
  eng::Ref<eng::SceneObject> player;

  int recieve_pos_wand = -1;                    // index of the held wandering point
  int recieve_pos_firing = -1;                  // index of the held firing point
  eng::Ref<eng::SceneObject> target_transform;  // current wandering point
  eng::Vec3 target_point_wand{};
  eng::Ref<eng::SceneObject> target_transform_for_firing;  // current firing point
  eng::Vec3 target_point_firing{};
  int altering_look_here_there = 0;  // 1: "idle_look" next, 0: "look_here_there" next

  bool seeing_around = false;
  bool firing_mode_activated = false;
  bool stop_next_pos = false;
  bool is_firing_mode_already_on = true;  // the first alarm still has to fetch a firing point
  bool crouching = false;
  bool pillar_bool = false;
  bool one_time = false;
  bool pillar_check = false;
  bool firsttime_look_towards_player_bool = true;
  bool is_soldier_dead = false;

  int counter = 0;
  int counter_firing_mode = 0;
  int counter_pillar = 0;
  int fifteen_times = 0;
  int fifteen_times_pillar = 0;

  eng::Ref<target_properties> target_pro_script;  // descriptor of the current pillar point
  eng::Ref<eng::SceneObject> rec_pos_pillar;      // the pillar's step-out destination

  void start() override;
  void update() override;

  // The alarm, from the soldier's health behaviour.
  void start_firing();
  // Answers of the distributor and of the firing list.
  void set_next_firing_pos(eng::SceneObject* point, int index);
  void set_next_firing_pos_for_firing(eng::SceneObject* point, int index);
  void move_next_target();
  void move_firing_positions();
  void stop_nav_mesh();
  void get_destination_position_script();
  // A golden-bullet kill camera begins: the agent stops where it is.
  void golden_shot_stop_navmesh_agent();

  static void reflect(eng::ClassBuilder<enemy_movement1>& c);

 private:
  bool dead_check();
  void request_wandering_point();
  void request_firing_point();
  void wandering_arrival();
  void idle_watch();
  void firing_point_arrival();
  void cover_cycles();
  void pillar_step_out();
  void pillar_test();
  void pillar_count();
  void leave_for_next_firing_point();
  void face_player_first_time();
  void halt();
  void go_to(eng::Vec3 p);
  void hold_agent(bool hold);
  eng::Name idle_tag() const;
  bool agent_held_ = false;  // stopped by a pause of the mission
};
