// links.cpp - choosing the links of the build's store.
#include "menus/links.h"

std::string links::rate_us_link;
std::string links::more_games_link;
std::string links::more_games_link1 = "https://play.google.com/store/apps/dev?id=5700313618786177705";
std::string links::privacy_link = "https://sniperstrike.games/privacy";

namespace {
// This build runs on Android-like phones and the Linux desktop, never on the
// Apple platform; the Apple branch is kept for a build that does.
constexpr bool kApplePlatform = false;
}  // namespace

std::string links::apple_store_page(const std::string& app_number) {
  return "https://apps.apple.com/app/id" + app_number;
}

void links::awake() { fill(true); }
void links::start() { fill(false); }

void links::fill(bool on_creation) {
  if (plate_form == android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
    if (on_creation) more_games_link1 = android_more_games;
  } else if (plate_form == amazon) {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  if (kApplePlatform) {
    rate_us_link = apple_store_page(ios_rate_app);
    more_games_link = more_games_link1 = apple_store_page(ios_more_app);
  }
}

void links::reflect(eng::ClassBuilder<links>& c) {
  c.field("plate_form", &links::plate_form)
      .field("android_app_link", &links::android_app_link)
      .field("android_more_games", &links::android_more_games)
      .field("amazon_app_link", &links::amazon_app_link)
      .field("amazon_more_games", &links::amazon_more_games)
      .field("ios_rate_app", &links::ios_rate_app)
      .field("ios_more_app", &links::ios_more_app)
      .static_field("rate_us_link", &links::rate_us_link)
      .static_field("more_games_link", &links::more_games_link)
      .static_field("more_games_link1", &links::more_games_link1)
      .static_field("privacy_link", &links::privacy_link);
}

ENG_REGISTER(links);
