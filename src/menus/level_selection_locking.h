// level_selection_locking.h - one page of level buttons, open or locked by
// the stored progress. Refreshed on every activation.
//
// unlocked_levels / locked_levels are indexed by level number (index 0 is not
// used): level i <= c shows its unlocked button, every later level its locked
// one, each carrying the level number (LevelUnlockedHandler) and its label;
// the newest open level's button shows its child "marker" (where it has one).
#pragma once

#include <vector>

#include "platform/object.h"

class level_selection_locking : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> unlocked_levels, locked_levels;
  int levels_unlocked = 1;
  int mission_selected = 0;

  void on_enable() override;

  static void reflect(eng::ClassBuilder<level_selection_locking>& c);
};
