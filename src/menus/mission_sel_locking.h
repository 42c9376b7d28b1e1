// mission_sel_locking.h - which missions (groups of 21 levels) are open, and
// the unlocked count every level layout works from.
#pragma once

#include <vector>

#include "platform/object.h"

class mission_sel_locking : public eng::Behaviour {
 public:
  static int levels_in_mission;  // 21

  std::vector<eng::Ref<eng::SceneObject>> mission_unlocked, mission_locked;  // entries 0 and 1
  int levels_unlocked = 1;

  // The count of open levels that mission `m` shows, from the stored
  // "levels_unlocked": with q = stored / 21, q == m gives stored mod 21,
  // q < m gives 0 and q > m gives the stored count itself.
  static int effective_unlocked(int stored, int m);

  void on_enable() override;

  static void reflect(eng::ClassBuilder<mission_sel_locking>& c);
};
