// custom_interstitial.h - the game's own full-screen cross-promotion ad.
//
// The ad manager falls back to it when no network has an interstitial: it
// registers Show_Custom_Interstitial with AdManager::On_Show_Custom_Interstitial
// while active. Showing picks one of slots 1..5 (never this game's own store
// page) and shows its picture; a press on the picture opens the game's store
// page. Pictures and links are the scene's defaults (inst_images, links,
// entries 1..5), replaced before the first frame and at each showing by what
// the cross-promotion data store has downloaded (slots 1 and 2). In a mission (all six panels
// set and one showing) closing re-applies the showing panel's banner policy.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class Custom_Interstitial : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> inst_bg;  // the picture; its object is the interstitial
  std::vector<eng::Sprite> inst_images;
  std::vector<std::string> links;
  eng::Ref<eng::SceneObject> TimerImageObj;
  eng::Ref<eng::SceneObject> LevelStartPanel, PausePanel, VictoryPanel, FailPanel, SettingsPanel,
      RateUsPanel;
  bool IsInGame = false;
  std::string SelectedLink;
  eng::Ref<eng::SceneObject> ads_obj;
  // True while the interstitial is on screen.
  static bool custom_ins_started;

  void awake() override;
  void start() override;
  void on_enable() override;
  void on_disable() override;

  void Show_Custom_Interstitial();
  void open_game();
  void UI_Close_btn();
  void open_privacy();
  void close();

  static void reflect(eng::ClassBuilder<Custom_Interstitial>& c);

 private:
  void restore_banner();
  void take_downloads();
  int slot_ = 0;
};
