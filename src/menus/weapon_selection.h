// weapon_selection.h - the weapon screen: browse the weapons, buy, equip,
// upgrade, and start the mission through the loading panel.
//
// Pages: `guns` holds one page per weapon, indexed by weapon number (entry 0
// is never shown by browsing); `guns_upgrade` one upgrade page per weapon.
// On activation the equipped weapon's page shows (equipped 0 counts as 1; a
// number without a page falls back to 1, logged "guns number is wrongly
// selected") and "current_weapon" is stored. Arrows and a horizontal swipe
// browse, wrapping from the last page to 1 and from 1 to the last.
//
// Buying: the price is the whole number in the label the buy button passes.
// With enough coins the weapon is owned ("weapons_unlocked_" + n = 1),
// equipped and paid for; otherwise the not-enough-coins panel (when set)
// opens and remembers this panel. The upgrade levels are the inventory rows'.
#pragma once

#include <vector>

#include "menus/menu_common.h"
#include "platform/math.h"
#include "platform/ui.h"

class weapon_selection : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> guns, guns_upgrade;
  int total_weapons = 3;
  int current_weapon = 1;
  static bool is_weapon_selection;  // not set by the game
  eng::Ref<eng::SceneObject> UpgradePanelForText;
  eng::Ref<eng::SceneObject> loading_panel, main_menu_panel, level_sel_panel, store_panel;
  eng::Ref<eng::SceneObject> not_enough_coinobj;
  eng::Ref<eng::SceneObject> weapon_button, upgrade_panel;
  eng::Ref<eng::SceneObject> ads_obj;
  eng::Vec2 firstPressPos{}, secondPressPos{}, currentSwipe{};
  // The coin balance label of this screen (show_total_coins).
  eng::Ref<eng::Text> total_coins_text;

  void on_enable() override;
  void start() override;
  void update() override;

  void next_weapon_btn_click();
  void prev_weapon_btn_click();
  void next_weapon_btn_click_2(int number);
  void buy_weapon(eng::SceneObject* price_label);
  void next_pressed();  // play
  void back_pressed();
  void upgrade_weapon(int n);
  void back_of_upgrade();
  void open_store();
  void ok_UpgradePanelForText();
  void rate_us_pressed();
  // Messages.
  void set_game_data_values();
  void show_total_coins();
  void ON_UpgradePanelForText();
  void Show_Banner(int) {}
  void Hide_Banner() {}

  // Shows the equipped weapon's page (see above).
  void activate_weapon();

  static void reflect(eng::ClassBuilder<weapon_selection>& c);

 private:
  void show_page(int n, bool on);
  menu::Swipe swipe_;
};
