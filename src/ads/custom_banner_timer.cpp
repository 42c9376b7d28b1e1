// custom_banner_timer.cpp - the banner's rotation and its registration.
#include "ads/custom_banner_timer.h"

#include "ads/ad_helpers.h"
#include "ads/ad_manager.h"
#include "ads/get_data_from_server.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Rotates promoted games through one banner object while the network is reachable and showing is
// permitted. Activation copies downloaded games over the scene's, subscribes to the ad manager's
// show and hide events and tries to start. on_btn_banner starts rotate once, with Called marking
// that it is running; close_btn_banner ends it, and stop_banner also clears CanShowCustomBanner so
// that later starts are refused.
const eng::Name k_custom_banner_timer{"custom_banner_timer"};
constexpr int k_games = 16;
constexpr float k_seconds_per_game = 6.f;
}  // namespace

void custom_banner_timer::awake() {
  object()->set_tag(k_custom_banner_timer);
  ads_obj = ads::find_ads_obj(world());
}

std::string custom_banner_timer::own_page() const {
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  return store ? store->own_store_page() : std::string();
}

void custom_banner_timer::copy_from_store() {
  // Seventeen entries: index 0 is unused and games take 1 to 16. rotate indexes these lists by the
  // pick without a check, so they need this size even when there is no data store.
  game_images.resize(k_games + 1);
  game_names.resize(k_games + 1);
  games_links.resize(k_games + 1);
  if (const Get_Data_From_Server* store = Get_Data_From_Server::find(world()))
    store->copy_games(game_images, game_names, games_links);
}

void custom_banner_timer::on_enable() {
  copy_from_store();
  // The handlers capture this and are registered under it, so on_disable has to remove both under
  // the same key.
  AdManager::On_Show_Custom_Banner.add(this, [this] { on_btn_banner(); });
  AdManager::On_Hide_Custom_Banner.add(this, [this] { close_btn_banner(); });
  if (CanShowCustomBanner) on_btn_banner();
}

void custom_banner_timer::start() {
  if (!ads::network_reachable(world())) {
    Called = false;
    stop_all_coroutines();
    hide_all();
  }
}

void custom_banner_timer::on_disable() {
  // Left set, this would make on_btn_banner return early at the next activation and no rotation
  // would start.
  Called = false;
  AdManager::On_Show_Custom_Banner.remove(this);
  AdManager::On_Hide_Custom_Banner.remove(this);
}

void custom_banner_timer::on_btn_banner() {
  if (ads::network_reachable(world()) && CanShowCustomBanner) {
    // BannerHandlerScript calls this again every 40 frames; without the check each call would
    // restart the rotation and change the game before its 6 seconds are up.
    if (Called) return;
    Called = true;
    eng::log_debug("CallingDisabling   1");
    stop_all_coroutines();
    start_coroutine(rotate());
  } else {
    Called = false;
    stop_all_coroutines();
    hide_all();
  }
}

eng::Task custom_banner_timer::rotate() {
  for (;;) {
    if (banner_obj) banner_obj->set_active(true);
    int pick = ads::pick_promoted(games_links, 1, k_games, own_page(), ads::promo_rng());
    // With no eligible game the banner keeps its present icon, name and link, and a new pick is
    // tried after the wait.
    if (pick > 0) {
      rand = pick;
      if (!game_images[size_t(rand)].empty()) {
        if (icon) icon->sprite = game_images[size_t(rand)];
        if (game_name) game_name->text = game_names[size_t(rand)];
      }
    }
    co_await eng::wait_seconds(k_seconds_per_game);
  }
}

void custom_banner_timer::close_btn_banner() {
  Called = false;
  stop_all_coroutines();
  hide_all();
}

void custom_banner_timer::stop_banner() {
  // Cleared in addition to closing: after close_btn_banner alone, the next show event could start
  // the rotation again.
  CanShowCustomBanner = false;
  close_btn_banner();
}

void custom_banner_timer::hide_all() {
  eng::log_debug("CallingDisabling   ");
  if (banner_obj)
    banner_obj->set_active(false);
  else if (world().dev_build())
    eng::log_error("Banner obj not assigned");
}

void custom_banner_timer::open_link() {
  // 0 means that no game has been picked yet. The entries are passed on as complete links, not as
  // identifiers to be turned into store pages.
  if (rand > 0 && rand < int(games_links.size())) ads::open_link(world(), games_links[size_t(rand)]);
}

void custom_banner_timer::reflect(eng::ClassBuilder<custom_banner_timer>& c) {
  c.field("banner_obj", &custom_banner_timer::banner_obj)
      .field("icon", &custom_banner_timer::icon)
      .field("game_name", &custom_banner_timer::game_name)
      .field("game_images", &custom_banner_timer::game_images)
      .field("game_names", &custom_banner_timer::game_names)
      .field("games_links", &custom_banner_timer::games_links)
      .field("CanShowCustomBanner", &custom_banner_timer::CanShowCustomBanner)
      .field("Called", &custom_banner_timer::Called)
      .field("rand", &custom_banner_timer::rand)
      .op("on_btn_banner", &custom_banner_timer::on_btn_banner)
      .op("close_btn_banner", &custom_banner_timer::close_btn_banner)
      .op("open_link", &custom_banner_timer::open_link);
}

ENG_REGISTER(custom_banner_timer);
