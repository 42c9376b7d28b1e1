// heli_movement.h - a helicopter's fly-in from its spawn point to the first
// of the level's flight points.
//
// Before its first frame it takes the flight points (the container tagged
// "heli_wandering_pos" and the active objects under it, in hierarchy order;
// entry 0 is the container, as for the waypoint flyer) and
// turns to face entry 1. Each frame it moves straight towards entry 1 at
// `speed`; on a fifth frame within 0.2 units of it the fly-in is over: it
// enables the waypoint flyer bird_movement_1 on the same object, which
// circles the flight points from there, and disables itself. Without flight
// points the helicopter stays where it was spawned.
#pragma once

#include <vector>

#include "platform/world.h"

class heli_movement : public eng::Behaviour {
 public:
  static constexpr float k_reached = 0.2f;

  float speed = 3.5f;  // units per second
  std::vector<eng::Ref<eng::SceneObject>> way_points;
  eng::Ref<eng::SceneObject> target_transform;  // entry 1
  int counter = 0;
  bool reached = false;

  void start() override;
  void update() override;

  static void reflect(eng::ClassBuilder<heli_movement>& c);
};
