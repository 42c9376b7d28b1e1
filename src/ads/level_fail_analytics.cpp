// level_fail_analytics.cpp - failures of the first five levels.
#include "ads/level_fail_analytics.h"

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "mission/game_manager.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

namespace {
// Keeps a failure count per level in the settings and reports it from start() for levels up to
// this limit. Level 5 is still reported; level 6 returns before the count is read or changed.
constexpr int k_reported_fail_levels = 5;
}

void Level_Fail_Analytics::start() {
  int n = GameManager::level_no;
  if (n > k_reported_fail_levels) return;
  server_script = Get_Data_From_Server::find(world());
  if (!server_script) return;
  eng::Settings& s = world().settings();
  std::string key = keys::level_fail_count(n);
  int f = s.get_int(key);
  ads::send_event(world(), server_script->account_name_is + "_Level_no_" + std::to_string(n),
                  "_Fail_count_is", f);
  // The event carries the value read before this step: a stored 2 is sent as 2 and leaves 3 for
  // the next failure.
  s.set_int(key, f + 1);
}

void Level_Fail_Analytics::reflect(eng::ClassBuilder<Level_Fail_Analytics>& c) {
  c.field("server_script", &Level_Fail_Analytics::server_script);
}
ENG_REGISTER(Level_Fail_Analytics);
