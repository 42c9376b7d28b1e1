// main_menu_forced_tutorial.h - a sequence of hint panels shown one by one.
//
// Nothing happens on its own. SwitchNext shows the next hint (hiding the
// others); once every hint has been shown it closes them all and starts over
// at the first hint on the next call.
#pragma once

#include <vector>

#include "platform/object.h"

class MainMenuForcedTutorial : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> panels;
  int panelIndex = 0;

  void SwitchNext();
  void CloseAll();

  static void reflect(eng::ClassBuilder<MainMenuForcedTutorial>& c);
};
