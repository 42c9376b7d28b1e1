// array_class_of_trans.h - the routes of a level's container object, one per
// spawn id: entry k is the route (a `class_of_trans`) of the enemy spawned
// with id k.
#pragma once

#include <vector>

#include "enemies/class_of_trans.h"

// Entry k of a route list, or null (with a debug line naming `owner`) when the
// level has no route for spawn id k (or k is -1, none).
class_of_trans* route_of(const std::vector<eng::Ref<class_of_trans>>& routes, int spawn_id,
                         const eng::SceneObject& owner);

class array_class_of_trans : public eng::Behaviour {
 public:
  std::vector<eng::Ref<class_of_trans>> class_of_trans_array;

  // The route of spawn id k, or null (with a debug line) when the level has
  // no route for it.
  class_of_trans* route(int spawn_id) const;

  static void reflect(eng::ClassBuilder<array_class_of_trans>& c) {
    c.field("class_of_trans_array", &array_class_of_trans::class_of_trans_array);
  }
};
