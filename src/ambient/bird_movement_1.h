// bird_movement_1.h - a flyer that circles the level's helicopter flight points.
//
// The circuit is the container tagged "heli_wandering_pos" followed by every
// object under it, in hierarchy order; entry 0 (the container) is never a
// target, so the flyer goes 1, 2, ..., last, 1, 2, ... Each frame it turns
// towards its target (spherical interpolation by frame time x `damping`) and
// flies forward along its own facing at `chasing_speed`. Every fifth frame,
// within 3.3 units of the target, it has arrived: a point that can fail the
// level reports the loss to "ingamegui", a point that can alert sends
// `start_action` to every living soldier; then it heads for the next point.
// Heading for a point it sends `show_enemy` to "env" and takes the point's
// `speed_giver` speed and flags. It holds still while the golden-bullet kill
// camera or the tutorial runs.
//
// A helicopter's fly-in (heli_movement) enables this behaviour when it reaches
// entry 1, so the template carries it disabled.
#pragma once

#include <vector>

#include "platform/world.h"

class bird_movement_1 : public eng::Behaviour {
 public:
  static constexpr float k_arrival = 3.3f;
  static constexpr float k_boost_speed = 10.f;

  std::vector<eng::Ref<eng::SceneObject>> way_points;
  float chasing_speed = 10;  // units per second along its facing
  float damping = 0.9f;      // turning rate (slerp fraction per second)
  int current_pt = -1;
  int rand_pt = 0;  // index of the current target
  eng::Vec3 current_target{};
  bool is_moving = false;
  int frame_counter = 0;
  bool can_alert_local = false;
  bool can_fail_level_local = false;
  bool slow_speed = false;  // not used
  bool increase_speed_bool = false;

  void start() override;
  void update() override;

  // Heads for the next point of the circuit (wrapping to entry 1).
  void next_pt();
  // Speed 10 until the next interjection point.
  void increase_speed();

  // The container tagged `tag` and everything under it, container first;
  // empty when there is no such container.
  static void collect_way_points(const eng::World& w, eng::Name tag,
                                 std::vector<eng::Ref<eng::SceneObject>>& out);

  static void reflect(eng::ClassBuilder<bird_movement_1>& c);

 private:
  void arrive();
  void take_point_settings(eng::SceneObject* point);
};
