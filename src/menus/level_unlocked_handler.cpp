// level_unlocked_handler.cpp
#include "menus/level_unlocked_handler.h"

#include <string>

#include "menus/main_menu_1.h"

// Ties a level button to the main menu: set_level keeps the number and updates the label if there
// is one, and both press operations go through main_menu_1::instance. The instance is looked up at
// each press, so the button keeps no menu pointer of its own.
void LevelUnlockedHandler::set_level(int level) {
  MyLevel = level;
  if (MyText) MyText->set_text(std::to_string(level));
}

void LevelUnlockedHandler::pressed() {
  if (main_menu_1* menu = main_menu_1::instance.get()) menu->level_btn_pressed(MyLevel);
}

void LevelUnlockedHandler::locked_pressed() {
  if (main_menu_1* menu = main_menu_1::instance.get()) menu->LOCKED();
}

void LevelUnlockedHandler::reflect(eng::ClassBuilder<LevelUnlockedHandler>& c) {
  c.field("MyLevel", &LevelUnlockedHandler::MyLevel)
      .field("MyText", &LevelUnlockedHandler::MyText)
      .op("pressed", &LevelUnlockedHandler::pressed)
      .op("locked_pressed", &LevelUnlockedHandler::locked_pressed);
}

ENG_REGISTER(LevelUnlockedHandler);
