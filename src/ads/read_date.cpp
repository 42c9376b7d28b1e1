// read_date.cpp - the remote ad setting.
#include "ads/read_date.h"

#include <ctime>

#include "platform/log.h"
#include "platform/world.h"

// Fetches a remote number and turns it into the ad setting, held in a static so it outlasts the
// component. awake() subscribes and starts the fetch, FetchCompleted computes the value when the
// answer arrives, and on_disable() unsubscribes outside development builds. Until an answer comes,
// the previous value stands.
int read_date::MyAdSettingValue = 0;
int read_date::weekday_override = -1;

namespace {
constexpr const char* k_Priority = "Priority";
}

void read_date::awake() {
  auto* config = world().system<RemoteConfigService>();
  if (!config) {
    eng::log_warning("ADS", "no remote-configuration service; the ad setting stays {}",
                     MyAdSettingValue);
    return;
  }
  // Subscribing comes before the fetch so that a quick answer is not missed. Passing this as the
  // owner lets on_disable remove the same subscription.
  config->add_fetch_completed(this, [this](const RemoteConfigService::Response& r) { FetchCompleted(r); });
  config->fetch_configs();
}

void read_date::on_disable() {
  // A development build keeps listening (its answer is 2 whatever arrives).
  if (world().dev_build()) return;
  if (auto* config = world().system<RemoteConfigService>()) config->remove_fetch_completed(this);
}

int read_date::today_weekday() {
  // Values 0 to 6 replace the clock's weekday, so the weekend rule can be tried on any day; the
  // default -1 uses the device's local date.
  if (weekday_override >= 0 && weekday_override <= 6) return weekday_override;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_wday;
}

void read_date::FetchCompleted(const RemoteConfigService::Response&) {
  auto* config = world().system<RemoteConfigService>();
  int v = config ? config->get_int(k_Priority, 0) : 0;
  eng::log_debug(std::to_string(v));
  MyAdSettingValue = v;
  int day = today_weekday();
  // On Sunday (0) or Saturday (6) a fetched 1 becomes 2; on a Wednesday it stays 1. Other fetched
  // values pass through unchanged.
  if (v == 1 && (day == 0 || day == 6)) MyAdSettingValue = 2;
  // Comes last so that a development build ends at 2 whatever was fetched and whatever the day.
  if (world().dev_build()) MyAdSettingValue = 2;
}

void read_date::reflect(eng::ClassBuilder<read_date>& c) {
  c.static_field("MyAdSettingValue", &read_date::MyAdSettingValue)
      .static_field("weekday_override", &read_date::weekday_override)
      .field("IsHoliday", &read_date::IsHoliday)
      .op("Check_For_Release", &read_date::Check_For_Release)
      .op("compare_to_release", &read_date::compare_to_release);
}

ENG_REGISTER(read_date);
