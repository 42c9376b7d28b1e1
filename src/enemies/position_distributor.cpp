// position_distributor.cpp
#include "enemies/position_distributor.h"

// Keeps one flag per wandering point and leaves the choice to draw_exclusive_point, which updates
// the flags as soldiers trade in their held index.
void position_distributor::awake() {
  // Every mission starts with all points free.
  pos_free_lock_wand.assign(wandering_pos.size(), false);
}

int position_distributor::draw(int held) {
  // Follows a list changed since awake; added points start free and existing flags stay.
  if (pos_free_lock_wand.size() != wandering_pos.size()) pos_free_lock_wand.resize(wandering_pos.size(), false);
  return draw_exclusive_point(pos_free_lock_wand, held, "wandering points");
}

eng::SceneObject* position_distributor::point(int i) const {
  if (i < 0 || i >= static_cast<int>(wandering_pos.size())) return nullptr;
  return wandering_pos[static_cast<size_t>(i)].get();
}

ENG_REGISTER(position_distributor);
