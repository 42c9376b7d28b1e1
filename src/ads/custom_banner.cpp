// custom_banner.cpp
#include "ads/custom_banner.h"

#include "ads/ad_helpers.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {
// Shows one banner object at a time from a fixed list. Activation tags the object and hides the
// whole list; on_btn_banner hides it again and then activates a random entry, which stays until
// the next call or close_btn_banner.
const eng::Name k_custom_banner{"custom_banner"};
}

void custom_banner::on_enable() {
  object()->set_tag(k_custom_banner);
  ads_obj = ads::find_ads_obj(world());
  hide_all();
}

void custom_banner::hide_all() {
  for (auto& b : banners)
    if (b) b->set_active(false);
}

void custom_banner::on_btn_banner() {
  hide_all();
  // Must precede the draw, since an empty list has no valid index.
  if (banners.empty()) return;
  // An unset entry can be drawn too; then no banner shows until the next call.
  if (auto& b = banners[size_t(eng::rng().range(0, int(banners.size())))]) b->set_active(true);
}

void custom_banner::close_btn_banner() { hide_all(); }

void custom_banner::more_game_pressed_1() { ads::open_link(world(), ads::link("more_games_link1")); }

void custom_banner::open_link(std::string pkg) {
  if (!pkg.empty()) ads::open_link(world(), ads::store_page(pkg));
}

void custom_banner::reflect(eng::ClassBuilder<custom_banner>& c) {
  c.field("banners", &custom_banner::banners)
      .op("on_btn_banner", &custom_banner::on_btn_banner)
      .op("close_btn_banner", &custom_banner::close_btn_banner)
      .op("more_game_pressed_1", &custom_banner::more_game_pressed_1)
      .op("open_link", &custom_banner::open_link);
}

ENG_REGISTER(custom_banner);
