// game_starter.h - builds the level when the mission scene opens and starts play.
//
// On creation it picks the environment of the mission's level from env_array
// (placed at the anchor of env_array_pos with the same index; index 0 is not
// a level) unless the scene already holds its environment (play_it_is). A
// level number outside the table plays level 1, with the log line "level
// number is greater than what we have made". On activation it freezes the
// world (time scale 0) behind the start panel; the start button runs
// start_the_game, which sets time going, shows the HUD and disables this
// behaviour.
#pragma once

#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/world.h"

class InGameGUI;

class game_starter : public eng::Behaviour {
 public:
  // --- scene data
  eng::Ref<eng::SceneObject> env;                         // switched on at creation
  std::vector<eng::PrefabRef> env_array;                  // environment per level number
  std::vector<eng::Ref<eng::SceneObject>> env_array_pos;  // anchor per level number
  // The enemy soldier templates the waves draw from.
  std::vector<eng::PrefabRef> enemy_templates;
  eng::Ref<eng::SceneObject> start_panel;
  eng::Ref<eng::SceneObject> tutorial_panel;
  std::vector<eng::Ref<eng::SceneObject>> start_objs;  // hidden until play starts
  eng::Ref<eng::Text> level_show_text;                 // optional: shows the level number
  bool play_it_is = false;                             // the scene already contains its environment

  // --- run time
  int level_no = 0;
  eng::Ref<InGameGUI> gui_script;
  eng::Ref<eng::SceneObject> ads_obj;
  bool is_game_started = false;
  bool once_called = false;
  int native_width = 1280;
  int native_height = 800;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;

  // Bound to the start panel's button.
  void start_the_game();
  // Ask the ad manager on the ads object for an interstitial of this type
  // (INTERSTITIALTYPE); the date check has no effect there. Nothing happens
  // without the ads object.
  void show_ad_with_date_checker(int type);
  void show_ad_without_date_checker(int type);

  // Makes a soldier from template `index` of enemy_templates at a place; the
  // soldier's health behaviour takes `index` as its template number
  // (animal_num). Null, with a log line, for an index outside the list.
  eng::SceneObject* instantiate_enemy(int index, eng::Vec3 pos, eng::Quat rot);

  static void reflect(eng::ClassBuilder<game_starter>& c);

 private:
  void pick_level();
  void build_environment();
  void set_hud_visible(bool on);
  void play_start_voice_line();
  void request_interstitial(int type);
  bool frozen_once_ = false;
};
