// rate_us_panel.h - the exit / rate panel, in the menu and in the mission.
//
// On activation it hides the main menu panel behind it (mainmenuPanel, empty
// in the mission scene). Every operation first plays the click sound.
#pragma once

#include "platform/object.h"

class rate_us_panel : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> mainmenuPanel;

  void on_enable() override;
  void rate_us_pressed();         // back to the menu
  void rate_us_ingame_pressed();  // opens the store page to rate
  void close_ingame_pressed();
  void close_main_menu_pressed();  // quits the game

  static void reflect(eng::ClassBuilder<rate_us_panel>& c);
};
