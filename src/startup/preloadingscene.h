// preloadingscene.h - the start-up scene: first-run defaults, advertising
// consent, and the held background load of the main menu.
//
// Order: on creation the coin balance of a first run is chosen (development
// build or testing mode: 999999, or 20 with doNotIncreaseCoins; release: 10).
// Before the first frame: the consent prompt is shown unless the question was
// answered on an earlier run (then start-up goes straight on), the stored
// defaults are written, and "main_menu" starts loading with its activation
// held. Once consent is known the ads are initialised and the loading panel
// is shown; its fake_loading bar calls now_start when full, which lets the
// menu scene activate as soon as its load allows. The menu therefore never
// activates while the prompt is open.
#pragma once

#include <memory>

#include "platform/world.h"

class preloadingscene : public eng::Behaviour {
 public:
  // Picks the first-run value of "yes_no_rate_us": 1 when set, else -1.
  bool can_show_direct_rate_us = false;
  // Computed on creation: true in a development build or the testing mode.
  bool can_ignour_country = false;
  // In the testing mode, picks the small first-run balance (20).
  bool doNotIncreaseCoins = false;
  // Kept in the scene data; nothing reads it.
  bool doNotAlterDateChecker = false;
  // The ads object carrying the ad manager; may be absent.
  eng::Ref<eng::SceneObject> ads_obj;
  // The loading panel with the fake progress bar.
  eng::Ref<eng::SceneObject> loading_panel;
  // The consent prompt with a "yes" and a "no" button.
  eng::Ref<eng::SceneObject> dialog;
  // The background load of "main_menu" (set before the first frame).
  std::shared_ptr<eng::AsyncLoad> asyncOperation;
  // First-run value of "total_coins".
  int default_coins = 10;

  // Copied from can_ignour_country before the first frame; nothing acts on it.
  static bool ignore_country;

  void awake() override;
  void start() override;

  // Bound to the consent prompt: the "yes" button passes 1, the "no" button 0.
  void yes_consent(int temp);
  // Continues start-up once consent is known: ads, then the loading panel.
  void consent_taken();
  // Shows the loading panel.
  void start_loading();
  // Releases the held activation of "main_menu" (the loading bar is full).
  void now_start();
  // Switches the testing mode on (a scene may bind it).
  void MakeTestingModeEnable();
  // Writes every start-up default that is missing, and forces weapon 1 owned.
  void set_player_prefs();

  static void reflect(eng::ClassBuilder<preloadingscene>& c);

 private:
  void hand_consent_to_ads(bool given);
  void refresh_value_displays();
  bool activation_released_ = false;
};
