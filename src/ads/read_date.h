// read_date.h - the ad setting, fetched from the remote configuration.
//
// How many ads the game shows is decided remotely: on creation this asks the
// remote-configuration service for its configuration and, when the answer
// arrives, turns the integer "Priority" (0 when missing) into the ad setting
// MyAdSettingValue that the ad manager and the cross-promotion panels read:
//   0 fewest ads; 1 level-start ads on every eligible start and
//   cross-promotion allowed; 2 or more every kind of ad.
// On Saturdays and Sundays (local date) a 1 becomes 2; a development build
// always uses 2 once an answer arrived. Until then, and without an answer,
// the setting is 0. A later answer replaces it.
#pragma once

#include "ads/remote_config_service.h"
#include "platform/object.h"

class read_date : public eng::Behaviour {
 public:
  static int MyAdSettingValue;
  // The day of the week used in place of today's, 0 Sunday .. 6 Saturday;
  // -1 (the default) reads the local date. For tests and testers.
  static int weekday_override;

  bool IsHoliday = true;  // kept in the data; nothing reads it

  void awake() override;
  void on_disable() override;
  void FetchCompleted(const RemoteConfigService::Response& response);
  void Check_For_Release() {}
  void compare_to_release() {}

  // 0 Sunday .. 6 Saturday: the override, or the local date.
  static int today_weekday();

  static void reflect(eng::ClassBuilder<read_date>& c);
};
