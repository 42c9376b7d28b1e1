// top_new_games.cpp
#include "ads/top_new_games.h"

#include "ads/ad_helpers.h"
#include "ads/get_data_from_server.h"
#include "platform/random.h"
#include "platform/world.h"

// Looks for the data store once, at start, and only when the network is reachable; each press then
// picks a slot and opens one of three kinds of link.
void Top_new_games::start() {
  if (!ads::network_reachable(world())) {
    object()->set_active(false);
    return;
  }
  server_script = Get_Data_From_Server::find(world());
}

void Top_new_games::open_top_new_game() {
  size_t pick = size_t(eng::rng().range(1, 6));
  const Get_Data_From_Server* store = server_script.get();
  std::string entry;
  // A pick past the end of the list leaves entry empty, just like a blank slot: with four entries
  // (0 to 3) a pick of 4 opens more_games_link1. Slot 0 is never drawn.
  if (store && pick < store->top_new_games_links.size()) entry = store->top_new_games_links[pick];
  if (entry.empty())
    ads::open_link(world(), ads::link("more_games_link1"));
  else if (entry == store->own_store_page())
    ads::open_link(world(), ads::link("more_games_link"));
  else
    ads::open_link(world(), entry);
}

void Top_new_games::reflect(eng::ClassBuilder<Top_new_games>& c) {
  c.field("server_script", &Top_new_games::server_script)
      .op("open_top_new_game", &Top_new_games::open_top_new_game);
}

ENG_REGISTER(Top_new_games);
