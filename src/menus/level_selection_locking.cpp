// level_selection_locking.cpp
#include "menus/level_selection_locking.h"

#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/menu_common.h"
#include "menus/mission_sel_locking.h"
#include "startup/stored_keys.h"

namespace {
// Gives a slot its level and shows or hides it; a slot the list lacks is skipped.
void set_slot(const std::vector<eng::Ref<eng::SceneObject>>& list, int i, bool on) {
  // The caller counts up to levels_in_mission whatever the length of the lists.
  if (i < 0 || i >= static_cast<int>(list.size())) return;
  const eng::Ref<eng::SceneObject>& slot = list[static_cast<size_t>(i)];
  // A slot gets its level before it is shown; one being hidden keeps what it had.
  if (on && slot)
    if (auto* h = slot->get_component<LevelUnlockedHandler>()) h->set_level(i);
  menu::show(slot, on);
}
}  // namespace

// Compares every level with a single number c, so the two buttons of a level are never both
// switched on. With c = 4, levels 1 to 4 show the open button, 5 and later the locked one, and 4
// has the marker. Both states are written each time, because an earlier activation may have left
// others.
void level_selection_locking::on_enable() {
  levels_unlocked = world().settings().get_int(keys::levels_unlocked);
  mission_selected = main_menu_1::mission_no;
  // The same rule as in level_next_controller::fill_page, so both layouts open the same levels.
  const int c = mission_sel_locking::effective_unlocked(levels_unlocked, mission_selected);
  for (int i = 1; i <= mission_sel_locking::levels_in_mission; ++i) {
    set_slot(unlocked_levels, i, i <= c);
    set_slot(locked_levels, i, i > c);
    // The newest open level's button shows its marker (a child "marker").
    if (i < static_cast<int>(unlocked_levels.size()) && unlocked_levels[size_t(i)])
      if (eng::SceneObject* marker = unlocked_levels[size_t(i)]->find_child("marker"))
        marker->set_active(i == c);
  }
}

void level_selection_locking::reflect(eng::ClassBuilder<level_selection_locking>& c) {
  c.field("unlocked_levels", &level_selection_locking::unlocked_levels)
      .field("locked_levels", &level_selection_locking::locked_levels)
      .field("levels_unlocked", &level_selection_locking::levels_unlocked)
      .field("mission_selected", &level_selection_locking::mission_selected);
}

ENG_REGISTER(level_selection_locking);
