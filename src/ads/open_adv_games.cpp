// open_adv_games.cpp
#include "ads/open_adv_games.h"

#include "ads/ad_helpers.h"

// Turns a package identifier into its store page address and opens it; an empty identifier opens
// nothing.
void open_adv_games::open_link(std::string pkg_id) {
  if (pkg_id.empty()) return;
  ads::open_link(world(), ads::store_page(pkg_id));
}

void open_adv_games::reflect(eng::ClassBuilder<open_adv_games>& c) {
  c.op("open_link", &open_adv_games::open_link);
}

ENG_REGISTER(open_adv_games);
