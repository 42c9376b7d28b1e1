// custom_ad_static.h - a rotating icon tile fed only from scene data.
//
// Lists game_images, game_names and games_links (application identifiers)
// of the same length; every 2 s a random entry is shown and a press opens
// its store page.
#pragma once

#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

class custom_ad_static : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Text> game_name;
  std::vector<eng::Sprite> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  std::string shown_id;  // the identifier shown, empty at creation

  void on_enable() override { start_coroutine(rotate()); }
  void open_link();
  void open_sponsored_link();

  static void reflect(eng::ClassBuilder<custom_ad_static>& c);

 private:
  eng::Task rotate();
};
