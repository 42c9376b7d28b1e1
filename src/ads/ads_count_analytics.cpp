// ads_count_analytics.cpp - per-kind ad counters.
#include "ads/ads_count_analytics.h"

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "platform/world.h"

namespace {
// Maps an ad kind to its stored counter and event name, then reports and advances that counter.
// Push_Ad_Data() finds the data store first, since its account name begins the event name.
struct Kind {
  const char* kind;
  const char* key;
  const char* suffix;
};
constexpr Kind k_kinds[] = {{"quillo", "Quillo_ad_count", "_For_Quillo"},
                            {"vanta", "Vanta_ad_count", "_For_Vanta"},
                            {"home", "Home_ad_count", "_For_Home"},
                            {"reward", "Reward_ad_count", "_For_Reward"}};
}  // namespace

void Ads_Count_Analytics::Push_Ad_Data(std::string kind) {
  // Looked up on first need and kept in the field, which scene data may also fill.
  if (!server_script) server_script = Get_Data_From_Server::find(world());
  if (!server_script) return;
  for (const Kind& k : k_kinds) {
    if (kind != k.kind) continue;
    eng::Settings& s = world().settings();
    int n = s.get_int(k.key, 0);
    // With 3 stored for "vanta", the event carries 3 and the next line stores 4.
    ads::send_event(world(), server_script->account_name_is + k.suffix, "_Ad_count", n);
    s.set_int(k.key, n + 1);
    return;
  }
}

void Ads_Count_Analytics::reflect(eng::ClassBuilder<Ads_Count_Analytics>& c) {
  c.field("server_script", &Ads_Count_Analytics::server_script)
      .op("Push_Ad_Data", &Ads_Count_Analytics::Push_Ad_Data);
}

ENG_REGISTER(Ads_Count_Analytics);
