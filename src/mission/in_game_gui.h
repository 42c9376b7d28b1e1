// in_game_gui.h - the mission scene's screen controller (HUD).
//
// Sits on the object tagged "ingamegui", beside GameManager. It holds the
// mission phase `Mode` that enemies, enemy guns and the player's look and
// fire obey: -1 waiting at the start panel, 0 playing, 1 paused, 2 ended.
// This holds what the mission start and the end decision need: the phase,
// the HUD canvas and in-mission panel, the fire permission, and the arrival
// of the end message and of the resume after a revive.
#pragma once

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/ui.h"

class GameManager;

class InGameGUI : public eng::Behaviour {
 public:
  // The current HUD (the one of the running mission scene), or empty.
  static eng::Ref<InGameGUI> instance;
  // Enemy hits: the number of the last enemy hit (-1 none) and the weight
  // tally of every hit; both reset when a mission's HUD is created.
  static int last_animal_die;
  static int meatCollected;

  int Mode = 0;
  eng::Ref<eng::SceneObject> hud_canvas;    // health, kills and item buttons
  eng::Ref<eng::SceneObject> ingame_penel;  // the in-mission panel
  int level_no = 0;                         // copy of the mission's level
  bool can_fire = false;                    // set 0.3 s after play starts
  eng::Ref<GameManager> manager_script;     // the GameManager beside it
  // The end of the mission as the results see it.
  bool is_game_ended = false;
  bool game_status = false;  // true: won
  // Kill count labels: on the HUD and on the results panel.
  eng::Ref<eng::Text> enemies_killed_count;
  eng::Ref<eng::Text> game_end_enimies_killed_count;

  void awake() override;
  void start() override;

  // The fire-permission timed sequence: after 0.3 s of scaled time can_fire is set.
  eng::Task permit_to_fire();

  void activeate_ingame_panel();
  void deactive_ingame_panel();
  void disbale_ad_panel();  // does nothing
  // From GameManager: the mission is over (true: won). Only the first call counts.
  void game_is_ended(bool status);
  // From GameManager, 0.4 s after a revive: play resumes.
  void player_respwan();
  // After every soldier death: the kill count labels show the mission's kills.
  void update_soldier_killed();

  static void reflect(eng::ClassBuilder<InGameGUI>& c);
};
