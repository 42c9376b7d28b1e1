// custom_ad_static.cpp
#include "ads/custom_ad_static.h"

#include "ads/ad_helpers.h"
#include "ads/cross_promotion_table.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {
// Shows a random game from the scene's lists and changes it on a timer. Each activation starts
// rotate, which sets the picture, the name and shown_id together; open_link later turns shown_id
// into a store page.
constexpr float k_seconds_per_game = 2.f;
}

eng::Task custom_ad_static::rotate() {
  for (;;) {
    // Taken anew on each pass, so a changed list is respected; an empty one ends the rotation
    // until the next activation.
    int n = int(game_images.size());
    if (n == 0) co_return;
    size_t i = size_t(eng::rng().range(0, n));
    if (icon) icon->sprite = game_images[i];
    if (game_name && i < game_names.size()) game_name->text = game_names[i];
    // A links list that is too short clears the identifier, so a press opens nothing rather than
    // the previous game's page.
    shown_id = i < games_links.size() ? games_links[i] : std::string();
    co_await eng::wait_seconds(k_seconds_per_game);
  }
}

void custom_ad_static::open_link() {
  if (!shown_id.empty()) ads::open_link(world(), ads::store_page(shown_id));
}

void custom_ad_static::open_sponsored_link() {
  ads::open_link(world(), cross_promotion_table(world()).privacy_link);
}

void custom_ad_static::reflect(eng::ClassBuilder<custom_ad_static>& c) {
  c.field("icon", &custom_ad_static::icon)
      .field("game_name", &custom_ad_static::game_name)
      .field("game_images", &custom_ad_static::game_images)
      .field("game_names", &custom_ad_static::game_names)
      .field("games_links", &custom_ad_static::games_links)
      .field("shown_id", &custom_ad_static::shown_id)
      .op("open_link", &custom_ad_static::open_link)
      .op("open_sponsored_link", &custom_ad_static::open_sponsored_link);
}

ENG_REGISTER(custom_ad_static);
