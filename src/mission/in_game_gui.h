// in_game_gui.h - the mission scene's screen controller: HUD, pause, results.
//
// Sits on the object tagged "ingamegui", beside GameManager, and owns every
// in-mission panel. It holds the mission phase `Mode` that enemies, enemy guns
// and the player's look and fire obey:
//   -1 waiting at the start panel, 0 playing, 1 paused, 2 ended.
// Playing phase: health and armour, kill count, item and rocket buttons,
// crouch, pause and resume, the 0.3 s fire permission after the start.
// Results (in_game_gui_results.cpp): the end message, the coin reward and
// first-completion unlock, the rate prompt, the double / share / more-games
// rewards, next / restart / home, the store shortcut, and the revive flow.
//
// The time scale follows the phase: 0 at the start panel, while paused and
// behind the not-enough-coins panel; 1 while playing.
//
// Panels, labels and buttons are scene objects set in the mission scene; any
// of them may be missing and is then skipped. Other subsystems are reached by
// tag and named message (the item controller on "store_item_controller", the
// voice and click players on "MainCamera", the player, the gun, the store
// panel, the loading panel, the ads object).
#pragma once

#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"

namespace eng {
class Text;
class Image;
class Button;
class Localize;
}  // namespace eng
class GameManager;

class InGameGUI : public eng::Behaviour {
 public:
  // ---------------------------------------------------------------- statics
  // The current HUD (the one of the running mission scene), or empty.
  static eng::Ref<InGameGUI> instance;
  // Template number of the last enemy hit (-1 none); when >= 0 the HUD
  // canvas is hidden at the end of the mission.
  static int last_animal_die;
  static int meatCollected;  // weight tally of the enemies hit
  static int rate_us_iterator;
  static int ads_counter;

  static constexpr int native_width = 1280;
  static constexpr int native_height = 800;
  // Coins needed on the out-of-rockets panel to take a pack of 3 rockets.
  static constexpr int kRocketKitCoins = 750;
  static constexpr int kRocketKitRockets = 3;

  // ---------------------------------------------------------------- phase
  int Mode = 0;

  // ---------------------------------------------------------------- playing phase (scene)
  eng::Ref<eng::SceneObject> hud_canvas;    // health, kills and item buttons
  eng::Ref<eng::SceneObject> ingame_penel;  // the in-mission panel
  eng::Ref<eng::SceneObject> pause_panel;
  eng::Ref<eng::SceneObject> store_panel;  // the item store, reused in missions
  eng::Ref<eng::SceneObject> not_enough_panel;
  eng::Ref<eng::SceneObject> out_of_rockets;
  eng::Ref<eng::SceneObject> rocket_count_left;
  eng::Ref<eng::SceneObject> armour_label;
  eng::Ref<eng::SceneObject> SlowTimerImage;
  eng::Ref<eng::Button> slowMotion_btn;
  eng::Ref<eng::SceneObject> escapingText;  // "enemy escaping" warning (waves)
  eng::Ref<eng::SceneObject> loading_obj;   // the loading panel
  // The crouch button: shown only on a level with an assault run, the only
  // place where the player has crouching points.
  eng::Ref<eng::SceneObject> crouch_btn;
  eng::Ref<eng::Text> enemies_killed_count, health_value_count, armour_value_count;
  eng::Ref<eng::Text> air_strike_count, medi_kit_count, rocket_count, current_coins_are;
  eng::Ref<eng::Image> health_img;

  // Found at run time.
  eng::Ref<eng::SceneObject> CameraMain, gunObj, player, store_controller, ads_obj;
  eng::Ref<GameManager> manager_script;

  // Counters.
  int player_health = 100;
  int shield_value = 0;
  int total_air_strikes = 0, total_medic_packs = 0, total_shields = 0, total_rocket_pack = 0;
  int total_level_rockets = 0;  // the level's rocket allowance (the spawner sets it)
  int last_saved_missile_count = 0;
  int level_no = 0;       // copy of the mission's level
  bool can_fire = false;  // set 0.3 s after play starts
  bool red_cross_hair = false;

  // ---------------------------------------------------------------- results (scene)
  bool is_game_ended = false;  // the results latch
  bool game_status = false;    // true: won
  int soldier_killed = 0;
  int infantry_units_killed = 0;  // humvees destroyed
  int heli_destroyed = 0;
  int total_coins = 0;  // this mission's reward as shown
  eng::Ref<eng::SceneObject> level_success_panel, level_fail_panel, level_respwan_panel;
  eng::Ref<eng::SceneObject> scrath_panel, rate_us_check, rate_us_panel, share_us_panel;
  eng::Ref<eng::SceneObject> share_added_coins, doubled_panel, ad_not_available_panel;
  std::vector<eng::Ref<eng::SceneObject>> animals;  // hidden at the end
  eng::Ref<eng::Text> game_end_total_coins, game_end_enimies_killed_count;
  eng::Ref<eng::Text> game_end_headshot_count, double_coins_text;
  // Optional: the success panel's mission time ("1:05") and accuracy ("64 %"),
  // the failure panel's reason (its term switched to lost_killed or lost_escaped).
  eng::Ref<eng::Text> game_end_time, game_end_accuracy;
  eng::Ref<eng::Localize> fail_reason;
  double mission_start_time = 0;  // scaled world time as the mission opened
  eng::Ref<eng::Image> respwan_image_fill;
  // Revive countdown: the fill runs 0.5 per second up to 10 (20 s).
  bool can_fill_respwan_image = false;
  float respwan_image_fill_time = 0;
  float speed_of_image_filling = 0.5f;
  float respwan_image_total_fill_time = 10;
  bool should_show_rate_us = false;

  // ---------------------------------------------------------------- hooks
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

  // ---------------------------------------------------------------- playing phase
  void update_soldier_killed();
  void health_changes(int overall_damage);
  // Called directly by the item controller (four values cannot travel by message).
  void set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value,
                            int rocket);
  void update_rocket_value(int rocket);
  void rocket_finished();
  void enbale_out_of_rocket();
  void disbale_out_of_rocket();
  void rocket_used();
  void switch_gun();
  void air_strike_pressed();
  void medi_kit_pressed();
  void rocket_kit_pressed();
  void Duck_Pressed();
  void paused_btn_pressed();
  void resume_pressed();
  void coins_add_pressed();
  void activeate_ingame_panel();
  void deactive_ingame_panel();
  void disbale_ad_panel();  // does nothing
  // The fire-permission timed sequence: after 0.3 s of scaled time can_fire is set.
  eng::Task permit_to_fire();
  void show_ad_with_date_checker(int type);
  void show_ad_without_date_checker(int type);
  // Closes the not-enough-coins panel and lets time run again.
  void close_not_enough_panel();

  // ---------------------------------------------------------------- results
  // From GameManager: the mission is over (true: won). Only the first call counts.
  void game_is_ended(bool status);
  void calculate_scores();
  void make_game_end_mode();
  void open_fail_panel();
  void next_button_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void buy_button_pressed();
  void share_game();
  void simple_share();
  void share_close_btn();
  void ok_pressed_share_added_coins();
  void ok_pressed_doubled();
  void more_game_pressed();
  void more_game_pressed1();
  void rate_us_pressed();
  void yes_or_no(int temp);
  void fb_pressed();  // does nothing
  // Revive.
  void respwan_button_pressed(eng::SceneObject* price_of_respwan);
  void respwan_things();
  void watch_an_ad();
  void ad_not_available();
  void ok_pressed_ad_not_avalable();
  // From GameManager, 0.4 s after a revive: play resumes.
  void player_respwan();
  // Shows the revive panel and starts its countdown (the failure panel's
  // revive button); when it runs out the failure panel comes back.
  void open_respwan_panel();
  // From the rewarded-video offers.
  void reward_video_add_coins();
  void reward_video_add_revive();

  static void reflect(eng::ClassBuilder<InGameGUI>& c);

 private:
  void show_health();
  void open_store_on(int item);
  void run_rate_check();
  void rate_panel_rule();
  void leave_results(bool hide_hud);
  void tick_respwan_countdown();
  void send_click();
  eng::SceneObject* item_controller();
  eng::SceneObject* find_gun();
};
