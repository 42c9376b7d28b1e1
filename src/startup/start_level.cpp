// start_level.cpp - from the menu into a mission.
#include "startup/start_level.h"

#include "mission/game_manager.h"
#include "platform/world.h"

// Passes the level through GameManager's static level_no, set before the scene is requested, and
// restores normal time scale; level is not range-checked.
void start_level::play_level(int level) {
  GameManager::level_no = level;
  world().set_time_scale(1);
  world().load_scene("assult_scene");
}

void start_level::reflect(eng::ClassBuilder<start_level>& c) {
  c.op("play_level", &start_level::play_level);
}

ENG_REGISTER(start_level);
