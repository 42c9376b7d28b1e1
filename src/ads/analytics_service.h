// analytics_service.h - the analytics service, as the game sees it.
//
// The phone's analytics service cannot run here, so custom events go to a
// small layer of our own: each event (a name and named values) becomes one
// JSON line appended to the journal "analytics.jsonl" in the user data folder
// (beside the settings file):
//   {"time":"2024-05-04T10:12:33Z","event":"sk_Level_Start","params":{"level_number":3}}
// Lines are written through at once, so a crash loses nothing sent before it.
// A World whose settings live in memory (tests) keeps events in memory only.
// A journal that cannot be opened logs one "ANALYTICS:" line; events are
// still kept in memory and the game carries on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/files.h"
#include "platform/world.h"

class AnalyticsService : public eng::System {
 public:
  using ParamValue = std::variant<int, double, std::string>;
  using Params = std::vector<std::pair<std::string, ParamValue>>;
  struct Event {
    std::string name;
    Params params;
    int int_param(std::string_view key, int def = -1) const;
  };

  // `journal_path` empty: events are kept in memory only.
  explicit AnalyticsService(std::string journal_path);
  ~AnalyticsService() override;

  void custom_event(std::string_view name, Params params);
  // Events sent since the World started (the last 1000).
  const std::vector<Event>& events() const { return recent_; }
  // The last event of that name, or null.
  const Event* last(std::string_view name) const;
  int count(std::string_view name) const;
  const std::string& journal_path() const { return path_; }

 private:
  void write_line(const Event& e);
  std::string path_;
  eng::user_files::Appender file_;
  bool open_failed_ = false;
  std::vector<Event> recent_;
};
