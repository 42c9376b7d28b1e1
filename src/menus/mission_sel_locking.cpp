// mission_sel_locking.cpp
#include "menus/mission_sel_locking.h"

#include "menus/menu_common.h"
#include "startup/stored_keys.h"

// Turns the stored count of unlocked levels into open and locked mission panels, and into the
// count one mission shows; both divide by the same group size.
int mission_sel_locking::levels_in_mission = 21;

int mission_sel_locking::effective_unlocked(int stored, int m) {
  if (levels_in_mission <= 0) return stored;
  const int q = stored / levels_in_mission;
  // With 25 stored and 21 per mission, q is 1: mission 1 gets 4, mission 2 gets 0 and mission 0
  // gets all 25, so a result can exceed a mission's size.
  if (q == m) return stored % levels_in_mission;
  if (q < m) return 0;
  return stored;
}

void mission_sel_locking::on_enable() {
  levels_unlocked = world().settings().get_int(keys::levels_unlocked);
  const int k = levels_in_mission > 0 ? levels_unlocked / levels_in_mission : 0;
  for (int i = 0; i <= 1; ++i) {
    // A stored 20 gives k = 0 and opens mission 0 alone; 21 gives k = 1 and opens both.
    const bool open = i <= k;
    const size_t n = static_cast<size_t>(i);
    if (n < mission_unlocked.size()) menu::show(mission_unlocked[n], open);
    if (n < mission_locked.size()) menu::show(mission_locked[n], !open);
    menu::click(world());
  }
}

void mission_sel_locking::reflect(eng::ClassBuilder<mission_sel_locking>& c) {
  c.static_field("levels_in_mission", &mission_sel_locking::levels_in_mission)
      .field("mission_unlocked", &mission_sel_locking::mission_unlocked)
      .field("mission_locked", &mission_sel_locking::mission_locked)
      .field("levels_unlocked", &mission_sel_locking::levels_unlocked);
}

ENG_REGISTER(mission_sel_locking);
