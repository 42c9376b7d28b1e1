// this_position_points.h - a wave's spawn points, placed on the wave's object.
#pragma once

#include <vector>

#include "platform/world.h"

class ThisPositionPoints : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> positionPoints;

  static void reflect(eng::ClassBuilder<ThisPositionPoints>& c) {
    c.field("positionPoints", &ThisPositionPoints::positionPoints);
  }
};
