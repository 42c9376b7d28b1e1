// dest_positions.h - a level's firing points, handed out one soldier per
// point, and the routes of the soldiers that attack along them (one route per
// spawn id). Sits on the containers tagged "dest_pos" and "dest_pos_active".
//
// A soldier asks with itself and the firing index it holds (-1 for none):
//   firing_list->get_random_position_for_firing(*this, held_index);
// and is answered by a call of its `set_next_firing_pos_for_firing(point, index)`.
#pragma once

#include <vector>

#include "enemies/class_of_trans.h"
#include "enemies/point_locks.h"
#include "platform/world.h"

class dest_positions : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> dest_pos;
  std::vector<bool> pos_free_lock_fired;  // one per firing point; true = taken
  std::vector<eng::Ref<class_of_trans>> array_class_of_trans;

  void awake() override;

  int draw(int held);
  eng::SceneObject* point(int i) const;
  // Route of spawn id k, or null (with a debug line) when there is none.
  class_of_trans* route(int spawn_id) const;

  template <class Soldier>
  void get_random_position_for_firing(Soldier& soldier, int held) {
    int i = draw(held);
    if (i >= 0) soldier.set_next_firing_pos_for_firing(point(i), i);
  }

  static void reflect(eng::ClassBuilder<dest_positions>& c) {
    c.field("dest_pos", &dest_positions::dest_pos)
        .field("pos_free_lock_fired", &dest_positions::pos_free_lock_fired)
        .field("array_class_of_trans", &dest_positions::array_class_of_trans);
  }
};
