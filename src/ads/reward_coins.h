// reward_coins.h - the main menu's free-coins panel.
//
// It hosts a rewarded-video coin offer. When it opens it hides whichever
// menu panel was showing and remembers it (the last showing one, in the
// order main menu, settings, level selection, weapon selection,
// not-enough-coins); its OK button closes it and brings that panel back.
#pragma once

#include "platform/object.h"

class reward_coins : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> main_menu_panel, setting_menu_panel, level_selection_panel,
      character_Selection, nec_panel;
  eng::Ref<eng::SceneObject> prev_panel;
  eng::Ref<eng::SceneObject> ads_obj;

  void on_enable() override;
  void set_prev_panel(eng::SceneObject* panel) { prev_panel = panel; }
  void ok_pressed();
  void Show_Banner(int) {}
  void Hide_Banner() {}

  static void reflect(eng::ClassBuilder<reward_coins>& c);
};
