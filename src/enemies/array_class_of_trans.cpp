// array_class_of_trans.cpp
#include "enemies/array_class_of_trans.h"

#include "platform/log.h"

class_of_trans* array_class_of_trans::route(int spawn_id) const {
  if (spawn_id < 0 || spawn_id >= static_cast<int>(class_of_trans_array.size())) {
    eng::log_debug("ENEMY", "no route for spawn id {} on {}", spawn_id, object()->name());
    return nullptr;
  }
  return class_of_trans_array[static_cast<size_t>(spawn_id)].get();
}

ENG_REGISTER(array_class_of_trans);
