// waypoint_mover.h - a flyer or a boat that runs a circuit of waypoints.
//
// The circuit is every active object under the container tagged
// "heli_wandering_pos" (flyers) or "boat_wandering_pos" (boats), the
// container itself first as entry 0, which is never a target. Before the
// first frame the mover collects them and heads for entry 1; after the last
// entry it wraps to entry 1.
//
// Every frame (not while the golden-bullet kill camera or the tutorial runs,
// not on level 1 for a boat, and not while stopped) it turns towards its
// target (spherical interpolation by frame time x damping) and moves forward
// along its own facing at chasing_speed. Every fifth frame, within 3.3 units
// of the target, it has arrived: a waypoint that fails the level calls
// `game_lost_called` on the "ingamegui" object, one that alerts sends
// `start_action` to every "enemy_soldier", in that order; then it goes on to
// the next waypoint. On the other frames, exactly at the target, it goes on
// without those reports.
//
// On reaching a new target it takes the waypoint's speed_giver: its speed
// (kept at 10 while a boost from increase_speed() lasts, until an
// interjection point ends the boost), and its alert and failure flags. With
// no "env" object it logs "Bird_Movement_1 ::: Not able to get env" and keeps
// its speed and flags. The two kinds are bird_movement_1 (the flyer) and
// bird_movement_Boat.
#pragma once

#include <vector>

#include "platform/object.h"

class waypoint_mover : public eng::Behaviour {
 public:
  static constexpr float kArriveDistance = 3.3f;
  static constexpr float kBoostSpeed = 10;
  static constexpr int kCheckEvery = 5;  // frames

  std::vector<eng::Ref<eng::SceneObject>> way_points;
  float chasing_speed = 10;
  float damping = 0.9f;
  int current_pt = -1;
  int rand_pt = 0;
  eng::Vec3 current_target{};
  bool is_moving = false;
  int frame_counter = 0;
  bool can_alert_local = false;
  bool can_fail_level_local = false;
  bool slow_speed = false;  // kept for scene data; nothing reads it
  bool increase_speed_bool = false;

  void start() override;
  void update() override;
  void next_pt();
  void increase_speed();
  static void reflect(eng::ClassBuilder<waypoint_mover>& c);

 protected:
  virtual bool is_boat() const = 0;

 private:
  void collect_way_points();
  bool paused() const;
  void arrived();
  void take_speed_and_flags(eng::SceneObject* wp, eng::SceneObject* env);
};
