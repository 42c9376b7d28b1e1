// position_distributor.h - hands out a level's wandering points, one soldier
// per point. Sits on the container tagged "dest_wand" beside its routes
// (`array_class_of_trans`).
//
// A soldier asks with itself and the index it holds (-1 for none):
//   distributor->get_random_position(*this, held_index);
// and is answered by a call of its `set_next_firing_pos(point, index)`; it
// keeps the index and passes it back in its next request.
#pragma once

#include <vector>

#include "enemies/point_locks.h"
#include "platform/world.h"

class position_distributor : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> wandering_pos;
  std::vector<bool> pos_free_lock_wand;  // one per point; true = taken

  void awake() override;

  // The exclusive draw: returns the index now held by the caller (see
  // point_locks.h for the case of no free point), -1 when the list is empty.
  int draw(int held);
  eng::SceneObject* point(int i) const;

  template <class Soldier>
  void get_random_position(Soldier& soldier, int held) {
    int i = draw(held);
    if (i >= 0) soldier.set_next_firing_pos(point(i), i);
  }

  static void reflect(eng::ClassBuilder<position_distributor>& c) {
    c.field("wandering_pos", &position_distributor::wandering_pos)
        .field("pos_free_lock_wand", &position_distributor::pos_free_lock_wand);
  }
};
