// remote_more_games.cpp - the fetched more-games link.
#include "ads/remote_more_games.h"

#include <fmt/format.h>

#include "ads/ad_helpers.h"
#include "ads/cross_promotion_table.h"
#include "ads/get_data_from_server.h"
#include "ads/scene_loaded_event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {
constexpr size_t k_max_link = 2048;
// Testers point the fetch elsewhere (a local fixture server) with this stored string.
constexpr const char* k_prefix_setting = "xpromo_more_games";

// The link must be a secure web link: it is opened on the store's behalf.
bool secure_web_link(const std::string& link) {
  return link.rfind("https://", 0) == 0 && eng::Http::is_web_url(link);
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
}  // namespace

void remote_more_games::on_enable() {
  if (auto* ev = world().system<SceneLoadedEvent>()) ev->handlers.add(this, [this] { scene_loaded(); });
}

void remote_more_games::on_disable() {
  if (auto* ev = world().system<SceneLoadedEvent>()) ev->handlers.remove(this);
}

void remote_more_games::start() {
  const CrossPromotionTable& t = cross_promotion_table(world());
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  const CrossPromotionAccount* a = t.account(store ? store->account_is : 0);
  if (a && a->global == serves_global())
    url_prefix = world().settings().get_string(k_prefix_setting, a->more_games);
  else
    eng::log_debug("ADS", "{}: the account is not served by this server; no more-games link",
                   object()->name());
  fetch();
}

void remote_more_games::fetch() {
  const auto* input = world().system<eng::Input>();
  if (input && !input->is_touch_platform()) return;  // the link is for phones only
  auto* web = world().system<eng::Http>();
  if (!web || url_prefix.empty()) return;
  // Which page is asked must not move the game's seeded draws.
  std::string url = fmt::format("{}{}.html", url_prefix, ads::promo_rng().range(1, 4));
  if (once_in_life)
    once_in_life = false;
  else if (request_)
    request_->cancel();
  eng::HttpOptions opt;
  opt.max_body_bytes = k_max_link;
  opt.content_types = {"text/html", "text/plain"};
  request_ = web->get_text(url, [this](const eng::HttpRequest& r) {
    if (!r.ok()) {
      eng::log_warning("ADS", "more-games link not fetched from {} ({}); the built-in one is kept",
                       r.url(), r.error());
      can_fetch_url = true;
      return;
    }
    std::string link = trimmed(r.text());
    if (!secure_web_link(link)) {
      eng::log_warning("ADS", "{}: the answer is not a secure web link; more_games_link1 is kept",
                       r.url());
      return;
    }
    can_fetch_url = false;
    fetched_link_ = link;
    if (!ads::set_link("more_games_link1", link))
      eng::log_debug("ADS", "no link table; the more-games link {} is not kept", link);
  }, opt, this);
}

void remote_more_games::scene_loaded() {
  if (can_fetch_url)
    fetch();
  else if (!fetched_link_.empty())
    // A new scene's link table puts its built-in link back when it is made;
    // the fetched one stays what the buttons open.
    ads::set_link("more_games_link1", fetched_link_);
}

void remote_more_games::reflect(eng::ClassBuilder<remote_more_games>& c) {
  c.field("once_in_life", &remote_more_games::once_in_life)
      .field("can_fetch_url", &remote_more_games::can_fetch_url)
      .field("url_prefix", &remote_more_games::url_prefix)
      .op("fetch", &remote_more_games::fetch);
}

ENG_REGISTER(remote_more_games);
