// mission_options.cpp - the command line's --level N picks the mission's level,
// as the level selection of the menus would.
#include "app/app.h"
#include "mission/game_manager.h"

namespace {
const bool level_option_hook = [] {
  app::add_world_hook([](eng::World&, const app::Options& o) {
    if (o.level != 0) GameManager::level_no = o.level;
  });
  return true;
}();
}  // namespace
