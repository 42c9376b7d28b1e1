// level_unlocked_handler.cpp
#include "menus/level_unlocked_handler.h"

#include <string>

void LevelUnlockedHandler::set_level(int level) {
  MyLevel = level;
  if (MyText) MyText->set_text(std::to_string(level));
}

void LevelUnlockedHandler::reflect(eng::ClassBuilder<LevelUnlockedHandler>& c) {
  c.field("MyLevel", &LevelUnlockedHandler::MyLevel).field("MyText", &LevelUnlockedHandler::MyText);
}

ENG_REGISTER(LevelUnlockedHandler);
