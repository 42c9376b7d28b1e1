// dest_positions.cpp
#include "enemies/dest_positions.h"

#include "enemies/array_class_of_trans.h"

// Pairs each firing point with a taken flag, lets draw choose an index through those flags, and
// answers the soldier only if that index is not negative.
void dest_positions::awake() {
  // Every mission starts with all points free.
  pos_free_lock_fired.assign(dest_pos.size(), false);
}

int dest_positions::draw(int held) {
  // Flags and points must match in length before drawing; resizing keeps existing flags and marks
  // added points free.
  if (pos_free_lock_fired.size() != dest_pos.size()) pos_free_lock_fired.resize(dest_pos.size(), false);
  return draw_exclusive_point(pos_free_lock_fired, held, "firing points");
}

eng::SceneObject* dest_positions::point(int i) const {
  if (i < 0 || i >= static_cast<int>(dest_pos.size())) return nullptr;
  return dest_pos[static_cast<size_t>(i)].get();
}

class_of_trans* dest_positions::route(int spawn_id) const { return route_of(array_class_of_trans, spawn_id, *object()); }

ENG_REGISTER(dest_positions);
