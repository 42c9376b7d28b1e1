// remote_config_service.cpp - fetching the application configuration.
#include "ads/remote_config_service.h"

#include <climits>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/services.h"


namespace {

// Turns one fetch into one queued or direct call of the registered handlers. fetch_configs picks a
// URL or a file, answer parses the text and replaces values_, and complete hands the Response to
// the handlers. Failures raised by fail and file answers pass through ready_, which pre_frame
// empties on the next frame, while web results reach complete straight from the request's
// callback. Readers such as get_int see values_ as the last good answer left it, so register a
// handler before fetching to learn when it changes.
constexpr const char* k_source_file = "/ads/remote_config.json";
constexpr const char* k_url_setting = "remote_config_url";
// Only a small object of settings is expected.
constexpr size_t k_max_body = 64 * 1024;

RemoteConfigService::Source read_source(const std::string& path) {
  RemoteConfigService::Source s;
  std::string text;
  if (!eng::content::read(path, text)) {
    eng::log_warning("REMOTECONFIG", "{}: missing; no configuration can be fetched", path);
    return s;
  }
  // Exceptions are off and comments are allowed, so malformed text yields a discarded value that
  // fails the is_object test instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
  if (!j.is_object()) {
    eng::log_error("REMOTECONFIG", "{}: not a JSON object; no configuration can be fetched", path);
    return s;
  }
  // The type is tested first because get<std::string> throws on another type; a wrongly typed
  // entry leaves its field empty.
  if (j.contains("url") && j["url"].is_string()) s.url = j["url"].get<std::string>();
  if (j.contains("file") && j["file"].is_string()) s.file = j["file"].get<std::string>();
  return s;
}

}  // namespace

RemoteConfigService::RemoteConfigService(eng::World& w)
    : world_(w), source_(read_source(w.config().data_dir + k_source_file)) {}

void RemoteConfigService::add_fetch_completed(eng::Behaviour* owner, Handler h) {
  handlers_.push_back(Entry{owner, std::move(h)});
}

void RemoteConfigService::remove_fetch_completed(eng::Behaviour* owner) {
  // Also drops entries whose owner has since been destroyed, whichever owner was asked for.
  std::erase_if(handlers_, [&](const Entry& e) { return e.owner.get() == owner || !e.owner; });
}

int RemoteConfigService::get_int(std::string_view key, int def) const {
  for (const auto& [k, v] : values_)
    if (k == key) {
      // Truncation comes before the range test: 2.9 gives 2 and -0.5 gives 0. A number outside
      // int's range falls through to the warning and `def`.
      double t = std::trunc(v);
      // Exact bounds in double; converting a value beyond them is undefined.
      if (t >= double(INT_MIN) && t <= double(INT_MAX)) return int(t);
      eng::log_warning("REMOTECONFIG", "\"{}\": {} is not a whole number the game can use; {} kept",
                       key, v, def);
      return def;
    }
  return def;
}

bool RemoteConfigService::has_key(std::string_view key) const {
  for (const auto& [k, v] : values_)
    if (k == key) return true;
  return false;
}

std::string RemoteConfigService::find_file() const {
  if (source_.file.empty()) return {};
  // An absolute path is returned unchecked; if it doesn't exist, the read in fetch_configs fails
  // and reports it.
  if (source_.file.front() == '/') return source_.file;
  const std::string& settings = world_.settings().path();
  // In-memory settings have no folder on disk to look beside.
  if (settings != ":memory:") {
    std::string beside = eng::user_files::join(eng::user_files::parent(settings), source_.file);
    if (eng::user_files::exists(beside)) return beside;
  }
  return eng::content::path(world_.config().data_dir, "ads/" + source_.file);
}

void RemoteConfigService::fetch_configs(const Attributes&, const Attributes&) {
  // Counts attempts, including those that fail before a source is read.
  ++fetches_;
  auto* web = world_.system<eng::Http>();
  // A missing Http system passes this test, so a file can still answer; only a URL needs the
  // system.
  if (web && !web->network_available()) {
    fail("no internet connection");
    return;
  }
  std::string url = world_.settings().get_string(k_url_setting, source_.url);
  if (!url.empty()) {
    if (!web) {
      fail("no web service");
      return;
    }
    // The previous request is cancelled before its handle is overwritten, since afterwards nothing
    // here could reach it.
    if (request_) request_->cancel();
    eng::HttpOptions opt;
    opt.max_body_bytes = k_max_body;
    opt.timeout_seconds = 10;
    opt.content_types = {"application/json", "text/plain"};
    request_ = web->get_text(url, [this](const eng::HttpRequest& r) {
      if (r.ok()) {
        answer(r.text(), "remote");
      } else {
        eng::log_warning("REMOTECONFIG", "fetch failed: {}", r.error());
        complete(Response{false, {}, r.error()});
      }
    }, opt);
    return;
  }
  std::string path = find_file();
  std::string text;
  // A file in the user folder (one put beside the settings) or the package's own.
  bool read = !path.empty() && (eng::user_files::exists(path) ? eng::user_files::read(path, text)
                                                               : eng::content::read(path, text));
  if (!read) {
    fail(path.empty() ? "no source is configured" : path + " is missing");
    return;
  }
  answer(text, "file");
}

void RemoteConfigService::answer(const std::string& body, std::string origin) {
  nlohmann::json j;
  std::string err;
  if (!eng::parse_json(body, j, err) || !j.is_object()) {
    // Heard on the next frame even when it came from the network: harmless.
    fail(err.empty() ? "the configuration is not a JSON object"
                     : "the configuration is not a JSON object (" + err + ")");
    return;
  }
  // Cleared only once the body has parsed as an object, so a bad answer leaves the old values
  // alone. A good one replaces the whole set: a key it lacks is gone, and strings and booleans are
  // skipped.
  values_.clear();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number()) values_.emplace_back(it.key(), it.value().get<double>());
  Response r{true, std::move(origin), {}};
  // A file answers at once; handlers still hear it on the next frame, as
  // they would hear the network.
  if (r.origin == "file")
    ready_.push_back(std::move(r));
  else
    complete(r);
}

void RemoteConfigService::fail(std::string why) {
  eng::log_warning("REMOTECONFIG", "fetch failed: {}", why);
  ready_.push_back(Response{false, {}, std::move(why)});
}

void RemoteConfigService::complete(const Response& r) {
  // A handler may add or remove handlers: walk a copy.
  std::vector<Entry> now = handlers_;
  // The owner is tested just before each call, as an earlier handler may have destroyed it.
  // Handlers added during the walk first hear the next answer.
  for (const Entry& e : now)
    if (e.owner) e.fn(r);
}

void RemoteConfigService::pre_frame(eng::World&) {
  if (ready_.empty()) return;
  std::vector<Response> due;
  // Emptying ready_ before the calls lets a handler fetch again: its new answer is queued for the
  // following frame and doesn't disturb this loop.
  due.swap(ready_);
  for (const Response& r : due) complete(r);
}

namespace {
const eng::ServiceInstaller remote_config_installer{
    "remote_config", 61, [](eng::World& w, const eng::ServiceOptions&) {
      w.add_system(std::make_unique<RemoteConfigService>(w));
    }};
}  // namespace
