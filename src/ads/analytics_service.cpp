// analytics_service.cpp - the local journal of custom events.
#include "ads/analytics_service.h"

#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/services.h"

namespace {
// Records custom events in two places: a bounded list in memory, which last and count search, and
// a journal with one JSON line per event when a path was given. custom_event writes the line first
// and then moves the event into the list, so the journal still holds events that the list has
// dropped. The installer at the end derives the journal path from the settings path and adds the
// service to the World.
constexpr size_t k_recent = 1000;
constexpr const char* k_journal = "analytics.jsonl";

std::string utc_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}
}  // namespace

// Takes the first int stored under the key; a double or string there is passed over, and def is
// returned if no int follows.
int AnalyticsService::Event::int_param(std::string_view key, int def) const {
  for (const auto& [k, v] : params)
    if (k == key && std::holds_alternative<int>(v)) return std::get<int>(v);
  return def;
}

AnalyticsService::AnalyticsService(std::string journal_path) : path_(std::move(journal_path)) {}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::custom_event(std::string_view name, Params params) {
  Event e{std::string(name), std::move(params)};
  // Must come before the move below, which empties e.
  write_line(e);
  // Erasing the front shifts the other events, so a pointer obtained from last must not be kept
  // across custom_event.
  if (recent_.size() >= k_recent) recent_.erase(recent_.begin());
  recent_.push_back(std::move(e));
}

void AnalyticsService::write_line(const Event& e) {
  // One failed open ends journalling for this object, so the error is logged once and not for each
  // event.
  if (path_.empty() || open_failed_) return;
  if (!file_.is_open()) {
    std::string why;
    if (!file_.open(path_, &why)) {
      open_failed_ = true;
      eng::log_error("ANALYTICS", "cannot write the journal {}: {}; events stay in memory", path_,
                     why);
      return;
    }
  }
  nlohmann::json params = nlohmann::json::object();
  // A repeated key keeps its last value in the journal, whereas int_param finds the first int.
  for (const auto& [k, v] : e.params)
    std::visit([&, &key = k](const auto& x) { params[key] = x; }, v);
  nlohmann::json line = {{"time", utc_now()}, {"event", e.name}, {"params", params}};
  // Names come from data; replace what is not UTF-8 rather than lose the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // A failed append does not set open_failed_, so the next event tries to write again.
  if (std::string why; !file_.append(text, &why))
    eng::log_error("ANALYTICS", "writing the journal {} failed: {}", path_, why);
}

const AnalyticsService::Event* AnalyticsService::last(std::string_view name) const {
  for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

int AnalyticsService::count(std::string_view name) const {
  int n = 0;
  // Counts only events still in the list, so the result cannot exceed 1000.
  for (const Event& e : recent_) n += e.name == name;
  return n;
}

namespace {
const eng::ServiceInstaller analytics_installer{
    "analytics", 62, [](eng::World& w, const eng::ServiceOptions&) {
      const std::string& settings = w.settings().path();
      std::string journal;
      if (settings != ":memory:" && !settings.empty())
        journal = eng::user_files::join(eng::user_files::parent(settings), k_journal);
      w.add_system(std::make_unique<AnalyticsService>(journal));
    }};
}  // namespace
