// class_of_trans.h - an ordered list of points placed on a level's container
// object: a route, or the spawn / destination points of vehicles. No behaviour
// of its own; spawners and movers read `trasn`.
#pragma once

#include <vector>

#include "platform/world.h"

class class_of_trans : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> trasn;

  // Entry i, or null when i is out of range or the point is gone.
  eng::SceneObject* point(int i) const;
  int count() const { return static_cast<int>(trasn.size()); }

  static void reflect(eng::ClassBuilder<class_of_trans>& c) { c.field("trasn", &class_of_trans::trasn); }
};
