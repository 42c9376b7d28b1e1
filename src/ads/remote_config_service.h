// remote_config_service.h - the remote-configuration service, as the game sees it.
//
// The phone's remote-configuration service cannot run here, so the game asks
// this small layer of its own. A fetch reads the application configuration,
// a JSON object of named values such as {"Priority": 2}, from a URL (through
// platform/http.h) or, without a URL, from a local file, and then calls every
// registered fetch-completed handler on the frame loop (never inside the
// fetch call). A failed fetch (no network, an HTTP error, a missing file, a
// body that is not a JSON object) still calls the handlers, with ok = false,
// and keeps the values of the last good answer (none at first), so readers
// get their defaults.
//
// Where the answer comes from, in order:
//   the stored setting "remote_config_url"            a URL
//   data/ads/remote_config.json {"url": ..., "file": ...}
//   the file: absolute, or looked up first in the user data folder (beside
//   the settings file, so a tester can edit it) and then in data/ads/.
// Without network (Http::network_available) every fetch fails, file or not,
// as the real service would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/world.h"

class RemoteConfigService : public eng::System {
 public:
  struct Response {
    bool ok = false;
    std::string origin;  // "remote", "file" or "" when nothing arrived
    std::string error;   // plain English when !ok
  };
  using Handler = std::function<void(const Response&)>;
  // User and application attributes sent with a request (the game sends none).
  struct Attributes {};
  struct Source {
    std::string url;
    std::string file;
  };

  explicit RemoteConfigService(eng::World& w);

  // Handlers belong to a behaviour: they stop once it is destroyed, and
  // remove_fetch_completed takes away every handler of that owner.
  void add_fetch_completed(eng::Behaviour* owner, Handler h);
  void remove_fetch_completed(eng::Behaviour* owner);
  int handler_count() const { return int(handlers_.size()); }

  void fetch_configs(const Attributes& user = {}, const Attributes& app = {});
  // The application configuration's integer (a number is cut toward zero),
  // or `def` when there is none.
  int get_int(std::string_view key, int def = 0) const;
  bool has_key(std::string_view key) const;
  int fetch_count() const { return fetches_; }

  const Source& source() const { return source_; }
  void set_source(Source s) { source_ = std::move(s); }

  void pre_frame(eng::World& w) override;

  // Takes `body` as a fetched answer from `origin` ("remote" or "file"):
  // what a fetch does once the text is in (tests and the fuzzer use it).
  void answer(const std::string& body, std::string origin);

 private:
  struct Entry {
    eng::Ref<eng::Behaviour> owner;
    Handler fn;
  };
  void fail(std::string why);
  void complete(const Response& r);
  std::string find_file() const;

  eng::World& world_;
  Source source_;
  std::vector<Entry> handlers_;
  std::vector<Response> ready_;  // file answers wait for the next frame
  // The numbers of the last good answer (other values are not read as integers).
  std::vector<std::pair<std::string, double>> values_;
  eng::HttpRequestRef request_;
  int fetches_ = 0;
};
