// not_enough_coins.h - the not-enough-coins panel of the menus and the store.
//
// Screens that could not sell something show it and tell it where to return
// (set_prev_panel); its OK button shows that panel again and hides this one.
// It can carry a free-coins offer of its own, and its STORE button opens the
// store (store_panel), whose BACK then returns where the player came from.
#pragma once

#include "platform/object.h"

class not_enough_coins : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> prev_panel;
  eng::Ref<eng::SceneObject> store_panel;

  void set_prev_panel(eng::SceneObject* panel) { prev_panel = panel; }
  void ok_pressed();
  void store_pressed();

  static void reflect(eng::ClassBuilder<not_enough_coins>& c);
};
