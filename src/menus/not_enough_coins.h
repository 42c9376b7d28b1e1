// not_enough_coins.h - the not-enough-coins panel of the menus and the store.
//
// Screens that could not sell something show it and tell it where to return
// (set_prev_panel); its OK button shows that panel again and hides this one.
// It can carry a free-coins offer of its own.
#pragma once

#include "platform/object.h"

class not_enough_coins : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> prev_panel;

  void set_prev_panel(eng::SceneObject* panel) { prev_panel = panel; }
  void ok_pressed();

  static void reflect(eng::ClassBuilder<not_enough_coins>& c);
};
