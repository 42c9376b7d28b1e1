// level_start_analytics.cpp - the first start of each level, in order.
#include "ads/level_start_analytics.h"

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "mission/game_manager.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

// Reports level starts in sequence by comparing the mission's level with a stored count that moves
// on only after a send. With the count at 4, level 4 is sent and leaves 5, while levels 3 and 6
// leave it at 4.
void level_Start_analytics::start() {
  server_script = Get_Data_From_Server::find(world());
  int n = GameManager::level_no;
  // Changes the shared level number itself, not just the local copy, even when nothing is sent
  // afterwards.
  if (n <= 0) n = ++GameManager::level_no;
  eng::Settings& s = world().settings();
  int c = s.get_int(keys::level_start_count);
  if (c != n || !server_script) return;
  ads::send_event(world(), server_script->account_name_is + "_Level_Start", "level_number", c);
  s.set_int(keys::level_start_count, c + 1);
}

void level_Start_analytics::reflect(eng::ClassBuilder<level_Start_analytics>& c) {
  c.field("server_script", &level_Start_analytics::server_script);
}
ENG_REGISTER(level_Start_analytics);
