// store_selection.h - the item store: packs of medic kits and air strikes for coins.
//
// The same panel serves the menu (opened from the main menu, settings,
// weapon or level selection, returning to that panel) and a mission (opened
// from the HUD or the failure screen; the game is frozen, time scale 0, while
// it is open). It is in a mission when an object tagged "Player" exists.
// Each pack button carries a purchase_meta with its price and item count.
// A purchase without enough coins buys nothing and opens nec_panel. Coins
// and items are written as one group: a crash keeps both or neither.
// Its play button starts the mission from the menu, restarts a mission that
// is over, and in a running mission goes back to it as the back button does.
#pragma once

#include <vector>

#include "platform/object.h"

class store_selection : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> item_btn, item_panel;  // tab buttons and pages, from 0
  eng::Ref<eng::SceneObject> InGamePanel;  // mission only
  eng::Ref<eng::SceneObject> LevelSelectionPanel, main_menu_panel;
  eng::Ref<eng::SceneObject> nec_panel, loading_panel;
  bool is_game_play = false;
  int total_coins = 0, total_medi_pack = 0, total_air_strike_pack = 0, total_rocket_pack = 0;
  eng::Ref<eng::SceneObject> prev_panel;
  eng::Ref<eng::SceneObject> CameraMain;
  int panel_to_activate = 0;
  eng::Ref<eng::SceneObject> ads_obj;

  void start() override;
  void on_enable() override;
  void on_disable() override;

  void item_clicked(int no);
  void set_prev_panel(eng::SceneObject* panel) { prev_panel = panel; }
  void prev_panel_store(eng::SceneObject* panel);
  void buy_medic_pack(eng::SceneObject* pack_button);
  void buy_air_strike_pack(eng::SceneObject* pack_button);
  void buy_rocket_pack(eng::SceneObject* pack_button);
  void pack_pressed(int no) { panel_to_activate = no; }
  void play_btn_pressed();
  void back_pressed();
  void open_nec_panel();
  void Show_Banner(int) {}
  void Hide_Banner() {}
  // Copies the stored counts and refreshes every display of them.
  void refresh_counts();

  static void reflect(eng::ClassBuilder<store_selection>& c);

 private:
  void buy_pack(eng::SceneObject* pack_button, const char* key);
  void sound(eng::Name what);
  bool mission_over() const;
  void leave_scope();
};
