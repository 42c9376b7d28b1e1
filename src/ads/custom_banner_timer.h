// custom_banner_timer.h - the rotating cross-promotion banner of a panel.
//
// Shows one of the maker's games (icon and name) for 6 s, then the next, at
// random, never this game's own store page. It registers on_btn_banner and
// close_btn_banner with the ad manager while active, so the ad manager can
// fall back to it when no network banner is available, and the panel's
// BannerHandlerScript starts and stops it. Games come from the scene data
// (game_images, game_names, games_links, entries 1..16), replaced on
// activation by whatever the cross-promotion data store has received.
#pragma once

#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

class Get_Data_From_Server;

class custom_banner_timer : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> banner_obj;
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Text> game_name;
  std::vector<eng::Sprite> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  bool CanShowCustomBanner = true;
  bool Called = false;
  int rand = 0;
  eng::Ref<eng::SceneObject> ads_obj;

  void awake() override;
  void on_enable() override;
  void start() override;
  void on_disable() override;

  void on_btn_banner();
  void close_btn_banner();
  void open_link();
  // Not allowed to show, not called, its sequences stopped, everything hidden.
  void stop_banner();

  static void reflect(eng::ClassBuilder<custom_banner_timer>& c);

 private:
  eng::Task rotate();
  void hide_all();
  void copy_from_store();
  std::string own_page() const;
};
