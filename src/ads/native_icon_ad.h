// native_icon_ad.h - a rotating icon tile promoting the maker's games.
//
// Shows a random game (icon and name, 2 s each) among games 1..16: the
// scene's own list, replaced on activation by what the cross-promotion data
// store has received unless server_games_off. A pick that lands on a game
// without an icon ends the rotation until the tile is shown again; this
// game's own store page is never shown. Without network the tile hides.
#pragma once

#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

class native_icon_ad : public eng::Behaviour {
 public:
  bool server_games_off = false;
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Text> game_name;
  std::vector<eng::Sprite> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  int rand = 0;

  void on_enable() override;
  void on_disable() override { stop_all_coroutines(); }
  void on_destroy() override { stop_all_coroutines(); }
  void open_link();
  void open_sponsored_link();

  static void reflect(eng::ClassBuilder<native_icon_ad>& c);

 private:
  eng::Task rotate();
};
