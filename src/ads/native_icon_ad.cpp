// native_icon_ad.cpp
#include "ads/native_icon_ad.h"

#include "ads/ad_helpers.h"
#include "ads/cross_promotion_table.h"
#include "ads/get_data_from_server.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {
// Runs a tile that changes its promoted game at a fixed interval. Activation sizes three parallel
// lists, overlays what the data store has received and starts the rotate() coroutine, which picks
// a random index into them. That index stays in rand, where open_link reads it when the tile is
// pressed.
constexpr int k_games = 16;
constexpr float k_seconds_per_game = 2.f;
}  // namespace

void native_icon_ad::on_enable() {
  if (!ads::network_reachable(world())) {
    // Deactivates the tile's own object, so something else has to activate it again for another
    // network check.
    object()->set_active(false);
    return;
  }
  // One entry more than the games, because game numbers index the lists directly and entry 0 is
  // unused. Scene entries up to 16 are kept and short lists are padded with empty ones, which the
  // rotation relies on when it indexes without a check.
  game_images.resize(k_games + 1);
  game_names.resize(k_games + 1);
  games_links.resize(k_games + 1);
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  if (store && !server_games_off) store->copy_games(game_images, game_names, games_links);
  start_coroutine(rotate());
}

eng::Task native_icon_ad::rotate() {
  const Get_Data_From_Server* store = Get_Data_From_Server::find(world());
  const std::string own = store ? store->own_store_page() : std::string();
  for (;;) {
    // The pick must stay within 1 to 16, the last valid index of the 17 entries.
    rand = ads::promo_rng().range(1, k_games + 1);
    if (game_images[size_t(rand)].empty()) co_return;
    // Landing on this game's own page changes nothing on the tile; the loop still waits the full
    // interval before picking again.
    if (games_links[size_t(rand)] != own) {
      if (icon && game_name) {
        icon->sprite = game_images[size_t(rand)];
        game_name->text = game_names[size_t(rand)];
      } else if (world().dev_build()) {
        eng::log_debug("Icon or game name " + object()->name() + " is not assigned");
      }
    }
    co_await eng::wait_seconds(k_seconds_per_game);
  }
}

void native_icon_ad::open_link() {
  // rand is 0 until the first pick, so an earlier press opens nothing.
  if (rand > 0 && rand < int(games_links.size())) ads::open_link(world(), games_links[size_t(rand)]);
}

void native_icon_ad::open_sponsored_link() {
  ads::open_link(world(), cross_promotion_table(world()).privacy_link);
}

void native_icon_ad::reflect(eng::ClassBuilder<native_icon_ad>& c) {
  c.field("server_games_off", &native_icon_ad::server_games_off)
      .field("icon", &native_icon_ad::icon)
      .field("game_name", &native_icon_ad::game_name)
      .field("game_images", &native_icon_ad::game_images)
      .field("game_names", &native_icon_ad::game_names)
      .field("games_links", &native_icon_ad::games_links)
      .field("rand", &native_icon_ad::rand)
      .op("open_link", &native_icon_ad::open_link)
      .op("open_sponsored_link", &native_icon_ad::open_sponsored_link);
}

ENG_REGISTER(native_icon_ad);
