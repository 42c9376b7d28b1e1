// reward_video_interface.h - a rewarded-video offer button.
//
// One behaviour serves every offer; flags set in the scene decide what a
// video watched to the end pays (first matching rule):
//   is_double_coins         the results screen doubles the mission's coins
//   is_revive               the results screen revives the player (shown,
//                           like the item offers, only while a video is loaded)
//   is_any_panel_to_enable  how_much_coins_to_give coins, or a random amount
//                           in [random_range_start, random_range_end) (also
//                           shown only while a video is loaded, so a panel
//                           opened again offers its coins again)
//   IsUnlockLevels          one more unlocked level (hidden once every level
//                           is open)
//   IsUnlockCarsOrWeapons   one video towards weapon `num`; after HowManyAds
//                           videos it is unlocked and equipped (the counter
//                           key is (CalledFromWeaponNumber + num) + "VideoAds")
//   IsGetAmmoButton         nothing (its panel is shown or hidden)
//   ifMedicKit / IfAirstrike  one medic kit / one air strike
// The button hides itself (OffMe: image off, children hidden) while no video
// is loaded and polls once a second of real time until one is (OnMe ends the
// polling; real time, as the offers inside a mission show while it is frozen);
// so do offers that have just paid an item, coins or a weapon step. A press
// asks the ad manager to show the video and records this button as the one
// whose reward is pending (AdManager::DoubleCoinsButtonObj).
#pragma once

#include <string>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

class InGameGUI;

class reward_video_interface : public eng::Behaviour {
 public:
  bool is_double_coins = false;
  bool is_revive = false;
  bool is_any_panel_to_enable = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0, random_range_end = 10;
  bool IsUnlockLevels = false;
  bool IsUnlockCarsOrWeapons = false;
  int num = 0, CalledFromWeaponNumber = 0;
  int HowManyAds = 1;
  eng::Ref<eng::Text> NumberText;
  bool ifMedicKit = false, IfAirstrike = false;
  bool IsGetAmmoButton = false;
  eng::Ref<eng::SceneObject> PanelToOffAfterAd_GetAmmo, PanelForGetAmmo;
  eng::Ref<eng::SceneObject> panel_to_enable_for_reward;
  eng::Ref<eng::Text> coins_text;
  eng::Ref<eng::SceneObject> LevelSelection;
  eng::Ref<eng::SceneObject> ScriptWeaponSelection;  // not used
  eng::Ref<eng::SceneObject> Ads_Obj;
  eng::Ref<InGameGUI> ingameGUI_script;

  void start() override;
  void on_enable() override { check_for_video(); }
  void on_disable() override { poll_ = eng::TaskId::none; }  // the engine stops it

  void double_coins_pressed();
  void VideoAdCompleted();
  void panel_close_button();
  void Weaponpanel_close_button();
  void OffPanelIfAdGetAmmoNotAvailable();
  void OnMe();
  void OffMe();
  void MakeEnemiesAllowAttack() {}
  // The activation check, also run once a second after an item or weapon step was paid.
  void check_for_video();

  // The stored video counter of a weapon offer.
  std::string video_key() const;

  static void reflect(eng::ClassBuilder<reward_video_interface>& c);

 private:
  bool video_loaded() const;
  // The revive and coin offers show and hide as the item offers do.
  bool pays_item() const { return ifMedicKit || IfAirstrike || is_revive || is_any_panel_to_enable; }
  bool all_levels_open() const;
  // Coin and item counts on screen (coins box, store) show what was paid.
  void show_new_counts();
  bool unlocks() const { return IsUnlockLevels || IsUnlockCarsOrWeapons; }
  void show_children(bool on);
  void hide_ammo_panel();
  void poll_for_next_video();
  eng::Task poll_video();
  eng::TaskId poll_ = eng::TaskId::none;
  void pay_coins();
  void pay_weapon_step();
};
