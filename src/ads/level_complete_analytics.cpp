// level_complete_analytics.cpp - completion of the newest level.
#include "ads/level_complete_analytics.h"

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "mission/game_manager.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

// Sends the level-complete event under the account's prefix, from start() for the mission's
// current level or through a direct call to push_level_complete_data. Only start() compares the
// level with the stored levels_unlocked: at 7, level 7 is reported and a replay of level 3 is not.
void level_complete_analytics::start() {
  server_script = Get_Data_From_Server::find(world());
  if (!server_script) return;
  int level = GameManager::level_no;
  if (level >= world().settings().get_int(keys::levels_unlocked)) push_level_complete_data(level);
}

void level_complete_analytics::push_level_complete_data(int level_no) {
  // A direct call can come before start() has found the store, so the lookup is repeated while the
  // reference is empty.
  if (!server_script) server_script = Get_Data_From_Server::find(world());
  if (!server_script) return;
  ads::send_event(world(), server_script->account_name_is + "_Level_Complete", "level_number",
                  level_no);
}

void level_complete_analytics::reflect(eng::ClassBuilder<level_complete_analytics>& c) {
  c.field("server_script", &level_complete_analytics::server_script)
      .op("push_level_complete_data", &level_complete_analytics::push_level_complete_data);
}

ENG_REGISTER(level_complete_analytics);
