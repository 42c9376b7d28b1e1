// main_menu_1.h - the hub of the menu scene: which top-level panel shows.
//
// One per "main_menu" scene. Its panels (main menu, settings, level
// selection, weapon selection, item store, languages, exit / rate) are built
// in the scene and their buttons are bound to the operations below. Every
// button operation ends with the click sound (Click to the main camera)
// unless its comment says otherwise.
//
// Before the first frame: mute flags from the stored "Music" / "Sound"
// ("yes" = muted), volumes from "music_value" / "sound_value" (0.5 when
// missing), "levels_unlocked" (1 when missing), "like_game" = "yes", and on
// a first visit ("language_selected" missing, then stored as 1) the language
// panel shows in place of the main menu.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class main_menu_1 : public eng::Behaviour {
 public:
  // The live main menu (empty outside the menu scene).
  static eng::Ref<main_menu_1> instance;
  // Mission group shown by the level lists; nothing changes it from 0.
  static int mission_no;

  bool isMusicMute = false, isSoundMute = false;
  eng::Ref<eng::SceneObject> main_menu_panel, setting_menu_panel, level_selection_panel,
      Weapon_Selection, store_panel, languages_panel;
  eng::Ref<eng::SceneObject> rate_us_panel;  // the exit / rate panel
  eng::Ref<eng::SceneObject> want_to_rate;   // "do you want to rate us?" yes / no
  eng::Ref<eng::SceneObject> loading_panel;  // kept in the scene; not used here
  std::vector<eng::Ref<eng::SceneObject>> lang_png_;  // one flag per language
  int level_no = 1;
  int levels_unlocked = 1;
  eng::Ref<eng::SceneObject> ads_obj;
  bool once = false;  // the rate prompt was shown during this visit
  std::vector<eng::Ref<eng::SceneObject>> settings_music_btn, settings_sound_btn;  // not used
  eng::Color default_color = eng::Color::white();                              // not used

  void awake() override;
  void start() override;
  void on_destroy() override;

  // --- panel changes
  void play_btn_presssed();
  void WEAPON_btn_presssed();
  void Back_WEAPON_btn_presssed();
  void setting_btn_pressed();
  void back_of_setting_pressed();
  void level_btn_pressed(int level_no_pressed);
  void level_btn_pressed_2(eng::SceneObject* button);
  void play_level_pressed();
  void LOCKED();  // a locked level: the locked click, no panel change
  void back_of_level_selection_pressed();
  // --- mute switches; `button` carries the tick / cross indicator
  void music_clicked_off(eng::SceneObject* button);
  void music_clicked_on(eng::SceneObject* button);
  void sound_clicked_off(eng::SceneObject* button);
  void sound_clicked_on(eng::SceneObject* button);
  // --- language
  void language_change();
  void language_selection_panel(int lang_id);
  void language_has_been_changed(int number);
  // --- item store, opened on item `num`; remembers the panel it came from
  void store_open(int num);
  // --- exit and rate
  void exit();
  void exit_rate();
  void yes_or_no(int temp);
  void show_pop_up();
  void quit();
  void rate_us_btn_pressed();
  void more_game_pressed();
  void open_more_games1();
  void privacy();
  void share_game();
  // --- ads (no click)
  void show_ad_with_date_checker(int kind);
  void show_ad_without_date_checker(int kind);
  void Show_Banner(int kind) {}
  void Hide_Banner() {}
  void Fb_open() {}
  // Fills missing item keys (no click).
  void set_player_prefs();

  static void reflect(eng::ClassBuilder<main_menu_1>& c);

 private:
  void switch_panel(const eng::Ref<eng::SceneObject>& from, const eng::Ref<eng::SceneObject>& to);
  void pick_level(int level);
  void open_link(const std::string& url);
};
