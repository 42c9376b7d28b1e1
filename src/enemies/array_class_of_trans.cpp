// array_class_of_trans.cpp
#include "enemies/array_class_of_trans.h"

#include "platform/log.h"

// Checks a spawn id against the list before indexing, so a bad id gives null and a debug line; a
// valid id whose reference is empty also gives null, but without the line.
class_of_trans* route_of(const std::vector<eng::Ref<class_of_trans>>& routes, int spawn_id,
                         const eng::SceneObject& owner) {
  if (spawn_id < 0 || spawn_id >= static_cast<int>(routes.size())) {
    eng::log_debug("ENEMY", "no route for spawn id {} on {}", spawn_id, owner.name());
    return nullptr;
  }
  return routes[static_cast<size_t>(spawn_id)].get();
}

class_of_trans* array_class_of_trans::route(int spawn_id) const {
  return route_of(class_of_trans_array, spawn_id, *object());
}

ENG_REGISTER(array_class_of_trans);
