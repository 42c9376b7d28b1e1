// level_unlocked_handler.h - the level a level button stands for, and its number label.
#pragma once

#include "platform/ui.h"

class LevelUnlockedHandler : public eng::Behaviour {
 public:
  int MyLevel = 0;
  eng::Ref<eng::Text> MyText;

  // Makes the button stand for `level` and shows its number.
  void set_level(int level);
  // For buttons made apart from the menu (a level list prefab): the live
  // main menu's level_btn_pressed(MyLevel), or its LOCKED(); nothing
  // without a main menu.
  void pressed();
  void locked_pressed();

  static void reflect(eng::ClassBuilder<LevelUnlockedHandler>& c);
};
