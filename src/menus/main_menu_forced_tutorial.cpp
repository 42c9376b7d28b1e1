// main_menu_forced_tutorial.cpp
#include "menus/main_menu_forced_tutorial.h"

#include "menus/menu_common.h"

// Steps through the hint panels, with panelIndex naming the hint to show next. With three panels,
// calls one to three show indexes 0, 1 and 2, and the fourth closes them and returns to 0. An
// empty list or a negative index takes the closing path too.
void MainMenuForcedTutorial::SwitchNext() {
  if (panelIndex < 0 || panelIndex >= static_cast<int>(panels.size())) {
    // Past the last hint: the sequence is over; the next call begins again.
    CloseAll();
    panelIndex = 0;
    return;
  }
  menu::show_only(panels, panelIndex);
  ++panelIndex;
}

void MainMenuForcedTutorial::CloseAll() {
  for (auto& p : panels) menu::show(p, false);
}

void MainMenuForcedTutorial::reflect(eng::ClassBuilder<MainMenuForcedTutorial>& c) {
  c.field("panels", &MainMenuForcedTutorial::panels)
      .field("panelIndex", &MainMenuForcedTutorial::panelIndex)
      .op("SwitchNext", &MainMenuForcedTutorial::SwitchNext)
      .op("CloseAll", &MainMenuForcedTutorial::CloseAll);
}

ENG_REGISTER(MainMenuForcedTutorial);
