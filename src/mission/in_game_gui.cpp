// in_game_gui.cpp - the playing phase: phase, health, counters, items, pause.
#include "mission/in_game_gui.h"

#include <algorithm>

#include <string>

#include "ads/ad_types.h"
#include "mission/enemy_spawner.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/hud_parts.h"
#include "mission/mission_rules.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"
#include "weapons/fps_input_controller.h"
#include "weapons/gun.h"

// awake points this at the newest HUD, and on_destroy clears it only if it still names the HUD
// being destroyed.
eng::Ref<InGameGUI> InGameGUI::instance;
// awake resets this and meatCollected for each new HUD, but leaves the two counters below as they
// are.
int InGameGUI::last_animal_die = -1;
int InGameGUI::meatCollected = 0;
int InGameGUI::rate_us_iterator = 1;
int InGameGUI::ads_counter = 0;

namespace {
// The names down to store_item_controller are tags for find_with_tag; those from ShowInterstitial
// on are messages for send_message. Each must match the spelling used at the other end, odd
// spellings included.
const eng::Name k_player_move_points{"player_move_points"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_gun{"gun"};
const eng::Name k_Player{"Player"};
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_store_item_controller{"store_item_controller"};
const eng::Name k_ShowInterstitial{"ShowInterstitial"};
const eng::Name k_play_click_sound{"play_click_sound"};
const eng::Name k_play_request_air_strike{"play_request_air_strike"};
const eng::Name k_bombard_enemies{"bombard_enemies"};
const eng::Name k_use_medic_kit{"use_medic_kit"};
const eng::Name k_consume_rocket{"consume_rocket"};
const eng::Name k_calculate_variable_values{"calculate_variable_values"};
const eng::Name k_DuckBehavior{"DuckBehavior"};
const eng::Name k_update_rocket{"update_rocket"};
const eng::Name k_item_clicked{"item_clicked"};
const eng::Name k_set_prev_panel{"set_prev_panel"};

// Store item numbers the in-mission store opens on.
constexpr int kStoreMedicKit = 1;
constexpr int kStoreAirStrike = 2;
constexpr float kFirePermissionDelay = 0.3f;
}  // namespace

// ---------------------------------------------------------------- hooks

void InGameGUI::awake() {
  instance = this;
  // Taken when the HUD is created, before the start button can be pressed.
  mission_start_time = world().time().time;
  last_animal_die = -1;
  meatCollected = 0;
  hud::show(SlowTimerImage, false);
  CameraMain = world().find_with_tag(k_MainCamera);
  gunObj = world().find_with_tag(k_gun);
  player = world().find_with_tag(k_Player);
  // A mission is watched more than touched: the screen must not dim while the
  // player waits for a target, whatever screen came before.
  eng::screen::set_sleep_timeout(eng::screen::kNeverSleep);
  // game_starter overwrites this with -1 while its start panel waits, and start_the_game puts 0
  // back. In a scene without a starter the HUD is in playing mode from here on.
  Mode = 0;
  // Placeholder values for a full bar; start replaces them through health_changes(0).
  player_health = 100;
  if (health_img) health_img->set_fill(1);
}

void InGameGUI::start() {
  eng::Settings& s = world().settings();
  // Read here and not in awake because game_starter::awake may still replace the number: 0, a
  // negative one or one past the end of its table becomes 1.
  level_no = GameManager::level_no;
  s.set_string(keys::like_game, "yes");
  store_controller = world().find_with_tag(k_store_item_controller);
  // The level's whole rocket allowance, saved missiles included (the spawner
  // handed over only its vehicles' share as it was made).
  total_level_rockets = enemy_spawner::max_rockets;
  last_saved_missile_count = s.get_int(keys::saved_missiles, 0);
  manager_script = get_component<GameManager>();
  // Stays false until permit_to_fire has run, which game_starter::start_the_game sets off.
  can_fire = false;
  ads_obj = world().find_with_tag(k_ads_obj);
  red_cross_hair = false;
  // Written only when the key is missing, so a value stored earlier survives the new mission.
  if (!s.has_key(keys::video_watched)) s.set_int(keys::video_watched, 0);
  update_soldier_killed();
  // Called with 0 so that health, shield, bar and labels are filled in before the first damage is
  // reported.
  health_changes(0);
  // The crouch button is of use only where the scene has an object tagged player_move_points;
  // elsewhere it is hidden for the whole mission.
  if (crouch_btn && !world().find_with_tag(k_player_move_points)) crouch_btn->set_active(false);
}

void InGameGUI::update() {
  tick_respwan_countdown();
}

void InGameGUI::on_destroy() {
  // When the next scene's HUD wakes before this one is destroyed, instance already names the new
  // HUD. Clearing it without this test would leave the new HUD unreachable through instance.
  if (instance.get() == this) instance = nullptr;
}

// ---------------------------------------------------------------- counters

void InGameGUI::update_soldier_killed() {
  // The count is read from the static and not passed in, so whoever reports a kill must raise
  // GameManager::soldier_killed before calling this. The results label gets the same text, so it
  // is already up to date when its panel opens.
  std::string killed = std::to_string(GameManager::soldier_killed);
  hud::set_text(enemies_killed_count, killed);
  hud::set_text(game_end_enimies_killed_count, killed);
}

// mission_rules::health_display works out health, shield and bar fill together, and this method
// copies the result. player_health and shield_value are overwritten on each call, so a value
// written straight into them lasts only until the next one.
void InGameGUI::health_changes(int overall_damage) {
  mission_rules::HealthShown shown = mission_rules::health_display(overall_damage);
  player_health = shown.health;
  shield_value = shown.shield;
  if (health_img) health_img->set_fill(shown.fill);
  hud::show(armour_label, shown.armour_shown);
  // While the armour label is hidden its number is left stale; it is written again in the same
  // call that shows the label.
  if (shown.armour_shown) hud::set_text(armour_value_count, std::to_string(shield_value));
  show_health();
}

void InGameGUI::show_health() { hud::set_text(health_value_count, std::to_string(player_health)); }

// These totals decide what the item buttons do: with air_strike_value 0 the next press opens the
// store, with 1 it calls the strike. Shields and rockets are stored without touching a label; the
// rocket label is written by update_rocket_value and rocket_kit_pressed.
void InGameGUI::set_items_gui_values(int air_strike_value, int medic_pack_value,
                                     int shield_count_value, int rocket) {
  total_air_strikes = air_strike_value;
  total_medic_packs = medic_pack_value;
  total_shields = shield_count_value;
  total_rocket_pack = rocket;
  hud::set_text(air_strike_count, std::to_string(total_air_strikes));
  hud::set_text(medi_kit_count, std::to_string(total_medic_packs));
}

// ---------------------------------------------------------------- items

eng::SceneObject* InGameGUI::item_controller() {
  // Searched again for as long as nothing has been found, so a controller that appears after start
  // is still picked up. The result can be null, and callers test it.
  if (!store_controller) store_controller = world().find_with_tag(k_store_item_controller);
  return store_controller.get();
}

// The total is not lowered here: the item controller is told to act, and the HUD keeps its number
// until set_items_gui_values brings a new one. With none left, the press opens the store on item
// 2.
void InGameGUI::air_strike_pressed() {
  if (total_air_strikes >= 1) {
    if (eng::SceneObject* items = item_controller()) world().send_message(items, k_bombard_enemies);
    if (CameraMain) world().send_message(CameraMain.get(), k_play_request_air_strike, {}, false);
    return;
  }
  open_store_on(kStoreAirStrike);
}

void InGameGUI::medi_kit_pressed() {
  if (total_medic_packs >= 1) {
    // Switched off only when a kit is really used; a press that leads to the store leaves the
    // button alone.
    if (slowMotion_btn) slowMotion_btn->interactable = false;
    if (eng::SceneObject* items = item_controller()) world().send_message(items, k_use_medic_kit);
    return;
  }
  open_store_on(kStoreMedicKit);
}

void InGameGUI::open_store_on(int item) {
  // Leaves before anything is hidden. Without a store panel, hiding hud_canvas and ingame_penel
  // would leave the player with no controls and nothing on screen to bring them back.
  if (!store_panel) {
    eng::log_debug("MISSION: no store panel in this scene");
    return;
  }
  store_panel->set_active(true);
  world().send_message(store_panel.get(), k_item_clicked, item, false);
  hud::show(hud_canvas, false);
  // Hands the store the playing panel, which is hidden just below, so that the store knows which
  // panel it was opened from.
  world().send_message(store_panel.get(), k_set_prev_panel, eng::Value(ingame_penel.get()), false);
  hud::show(ingame_penel, false);
}

void InGameGUI::rocket_kit_pressed() {
  eng::Settings& s = world().settings();
  const int coins = s.get_int(keys::total_coins);
  // A balance equal to the price is enough and leaves 0 coins.
  if (coins >= kRocketKitCoins) {
    // The offer the panel reads (and the store sells): the coins and the
    // rockets change together.
    const int rockets = std::max(0, s.get_int(keys::rocket_count)) + kRocketKitRockets;
    {
      // The group covers both writes and ends with this inner block, before the messages below
      // make other objects look at the new count. A negative stored count was raised to 0 above,
      // so a stored -3 becomes exactly kRocketKitRockets, not three fewer.
      eng::Settings::Group purchase(s);
      s.set_int(keys::total_coins, coins - kRocketKitCoins);
      s.set_int(keys::rocket_count, rockets);
    }
    total_rocket_pack = rockets;
    hud::set_text(rocket_count, std::to_string(rockets));
    // The item controller spends rockets from its own copy of the count.
    if (eng::SceneObject* items = item_controller())
      world().send_message(items, k_calculate_variable_values, {}, false);
    if (eng::SceneObject* gun = find_gun()) world().send_message(gun, k_update_rocket, {}, false);
    return;
  }
  // Too few coins: the world stands still while the panel is up, and close_not_enough_panel sets
  // it going again. Mode is not changed, which is how that method knows play was under way.
  world().set_time_scale(0);
  hud::show(not_enough_panel, true);
}

// ---------------------------------------------------------------- rockets

void InGameGUI::update_rocket_value(int rocket) {
  hud::set_text(rocket_count, std::to_string(rocket));
  // A count of 0 does not open the out-of-rockets panel; that is left to rocket_finished. Any
  // positive count closes it, for instance after a purchase made while it was showing.
  if (rocket > 0) hud::show(out_of_rockets, false);
}

void InGameGUI::rocket_finished() { enbale_out_of_rocket(); }

void InGameGUI::enbale_out_of_rocket() {
  // The balance is read from the settings at each opening, since purchases change it during the
  // mission.
  hud::set_text(current_coins_are, std::to_string(world().settings().get_int(keys::total_coins)));
  hud::show(out_of_rockets, true);
}

void InGameGUI::disbale_out_of_rocket() { hud::show(out_of_rockets, false); }

// Passes the shot on to the item controller, which does the spending; total_rocket_pack is only
// tested here, not lowered. With no rockets held, nothing is sent.
void InGameGUI::rocket_used() {
  if (total_rocket_pack <= 0) return;
  if (eng::SceneObject* items = item_controller()) world().send_message(items, k_consume_rocket);
}

void InGameGUI::switch_gun() {
  eng::SceneObject* gun = find_gun();
  Gun* g = gun ? gun->get_component<Gun>() : nullptr;
  // With no gun found, or one without a Gun component, g is null and the rocket counter is hidden,
  // as it is for an ordinary weapon.
  hud::show(rocket_count_left, g && g->is_rocket_launcher);
}

eng::SceneObject* InGameGUI::find_gun() {
  // After a weapon switch the gun found earlier is hidden; the equipped one counts.
  if (!gunObj || !gunObj->active_in_hierarchy()) gunObj = world().find_with_tag(k_gun);
  // Can still be null when no object carries the gun tag, so callers check before use.
  return gunObj.get();
}

// ---------------------------------------------------------------- controls

void InGameGUI::Duck_Pressed() {
  if (!player) player = world().find_with_tag(k_Player);
  if (player) world().send_message(player.get(), k_DuckBehavior);
}

void InGameGUI::paused_btn_pressed() {
  show_ad_without_date_checker(PauseInterstitial);
  hud::show(hud_canvas, false);
  world().set_time_scale(0);
  // Mode 1 marks the pause. It keeps close_not_enough_panel from restarting time while the pause
  // panel is still up.
  Mode = 1;
  hud::show(ingame_penel, false);
  hud::show(pause_panel, true);
  send_click();
}

// Undoes paused_btn_pressed step by step: HUD, time scale, Mode and both panels. A change to what
// pausing switches off needs its counterpart here.
void InGameGUI::resume_pressed() {
  hud::show(hud_canvas, true);
  world().set_time_scale(1);
  Mode = 0;
  hud::show(ingame_penel, true);
  hud::show(pause_panel, false);
  // Leave the scope: the player comes back to the unzoomed view.
  eng::SceneObject* gun = find_gun();
  Gun* g = gun ? gun->get_component<Gun>() : nullptr;
  if (g && g->is_scope_active) {
    // The input controller is looked for on the topmost ancestor, so the loop climbs until an
    // object has no parent; a gun two levels down takes two steps. gun cannot be null here,
    // because g was taken from it.
    eng::SceneObject* root = gun;
    while (root->parent()) root = root->parent();
    if (auto* input = root->get_component<FPSInputController>())
      input->zoom_pressed();
    else
      eng::log_debug("MISSION: no FPSInputController at the gun's root to leave the scope");
  }
  send_click();
}

// Unlike rocket_kit_pressed, this leaves the time scale alone, so play that is running goes on
// behind the panel.
void InGameGUI::coins_add_pressed() { hud::show(not_enough_panel, true); }

void InGameGUI::close_not_enough_panel() {
  hud::show(not_enough_panel, false);
  // Time restarts only in modes 0 and 2. If the panel was opened over the pause panel, Mode is 1
  // and the world stays frozen until resume_pressed; with Mode -1 it stays frozen behind the start
  // panel.
  if (Mode == 0 || Mode == 2) world().set_time_scale(1);
}

void InGameGUI::send_click() {
  // Tried again here in case the camera was not there yet when awake looked for it; without one
  // the click is silent.
  if (!CameraMain) CameraMain = world().find_with_tag(k_MainCamera);
  if (CameraMain) world().send_message(CameraMain.get(), k_play_click_sound, {}, false);
}

// ---------------------------------------------------------------- panels

void InGameGUI::activeate_ingame_panel() {
  // Only once the start button has been pressed.
  game_starter* starter = world().find_object_of_type<game_starter>(true);
  // start_the_game sets is_game_started before it sends this message, so its own call gets
  // through, while an earlier one is ignored. In a scene with no starter the panel is shown
  // straight away.
  if (starter && !starter->is_game_started) return;
  hud::show(ingame_penel, true);
}

void InGameGUI::deactive_ingame_panel() { hud::show(ingame_penel, false); }

// Does nothing, but stays bound in reflect because start_the_game sends this message to the HUD at
// each start.
void InGameGUI::disbale_ad_panel() {}

// A coroutine, to be run through start_coroutine as start_the_game does. Firing stays blocked for
// 0.3 s after the start: begun at 10.0 s, it sets can_fire at about 10.3 s.
eng::Task InGameGUI::permit_to_fire() {
  co_await eng::wait_seconds(kFirePermissionDelay);
  can_fire = true;
}

void InGameGUI::show_ad_with_date_checker(int type) {
  // Looked up again if start found nothing. Without an ads object the request is dropped and play
  // carries on.
  if (!ads_obj) ads_obj = world().find_with_tag(k_ads_obj);
  if (ads_obj) world().send_message(ads_obj.get(), k_ShowInterstitial, type, false);
}

void InGameGUI::show_ad_without_date_checker(int type) {
  // The ad manager takes no notice of the date check; both requests are one.
  show_ad_with_date_checker(type);
}

// ---------------------------------------------------------------- reflection

void InGameGUI::reflect(eng::ClassBuilder<InGameGUI>& c) {
  // The strings are what scene data, messages and lookups by name use, so they must keep their
  // spelling even where it is odd: renaming "disbale_ad_panel" here alone would cut off the
  // message from start_the_game. The statics are bound separately because they are read without an
  // instance. A new method that is to be called by message, such as game_is_ended from
  // GameManager, needs its own op entry.
  c.static_field("last_animal_die", &InGameGUI::last_animal_die)
      .static_field("meatCollected", &InGameGUI::meatCollected)
      .static_field("rate_us_iterator", &InGameGUI::rate_us_iterator)
      .static_field("ads_counter", &InGameGUI::ads_counter)
      .field("Mode", &InGameGUI::Mode)
      .field("hud_canvas", &InGameGUI::hud_canvas)
      .field("ingame_penel", &InGameGUI::ingame_penel)
      .field("pause_panel", &InGameGUI::pause_panel)
      .field("store_panel", &InGameGUI::store_panel)
      .field("not_enough_panel", &InGameGUI::not_enough_panel)
      .field("out_of_rockets", &InGameGUI::out_of_rockets)
      .field("rocket_count_left", &InGameGUI::rocket_count_left)
      .field("armour_label", &InGameGUI::armour_label)
      .field("SlowTimerImage", &InGameGUI::SlowTimerImage)
      .field("slowMotion_btn", &InGameGUI::slowMotion_btn)
      .field("escapingText", &InGameGUI::escapingText)
      .field("loading_obj", &InGameGUI::loading_obj)
      .field("crouch_btn", &InGameGUI::crouch_btn)
      .field("enemies_killed_count", &InGameGUI::enemies_killed_count)
      .field("health_value_count", &InGameGUI::health_value_count)
      .field("armour_value_count", &InGameGUI::armour_value_count)
      .field("air_strike_count", &InGameGUI::air_strike_count)
      .field("medi_kit_count", &InGameGUI::medi_kit_count)
      .field("rocket_count", &InGameGUI::rocket_count)
      .field("current_coins_are", &InGameGUI::current_coins_are)
      .field("health_img", &InGameGUI::health_img)
      .field("CameraMain", &InGameGUI::CameraMain)
      .field("gunObj", &InGameGUI::gunObj)
      .field("player", &InGameGUI::player)
      .field("store_controller", &InGameGUI::store_controller)
      .field("ads_obj", &InGameGUI::ads_obj)
      .field("manager_script", &InGameGUI::manager_script)
      .field("player_health", &InGameGUI::player_health)
      .field("shield_value", &InGameGUI::shield_value)
      .field("total_air_strikes", &InGameGUI::total_air_strikes)
      .field("total_medic_packs", &InGameGUI::total_medic_packs)
      .field("total_shields", &InGameGUI::total_shields)
      .field("total_rocket_pack", &InGameGUI::total_rocket_pack)
      .field("total_level_rockets", &InGameGUI::total_level_rockets)
      .field("last_saved_missile_count", &InGameGUI::last_saved_missile_count)
      .field("level_no", &InGameGUI::level_no)
      .field("can_fire", &InGameGUI::can_fire)
      .field("red_cross_hair", &InGameGUI::red_cross_hair)
      .field("is_game_ended", &InGameGUI::is_game_ended)
      .field("game_status", &InGameGUI::game_status)
      .field("soldier_killed", &InGameGUI::soldier_killed)
      .field("infantry_units_killed", &InGameGUI::infantry_units_killed)
      .field("heli_destroyed", &InGameGUI::heli_destroyed)
      .field("total_coins", &InGameGUI::total_coins)
      .field("level_success_panel", &InGameGUI::level_success_panel)
      .field("level_fail_panel", &InGameGUI::level_fail_panel)
      .field("level_respwan_panel", &InGameGUI::level_respwan_panel)
      .field("scrath_panel", &InGameGUI::scrath_panel)
      .field("rate_us_check", &InGameGUI::rate_us_check)
      .field("rate_us_panel", &InGameGUI::rate_us_panel)
      .field("share_us_panel", &InGameGUI::share_us_panel)
      .field("share_added_coins", &InGameGUI::share_added_coins)
      .field("doubled_panel", &InGameGUI::doubled_panel)
      .field("ad_not_available_panel", &InGameGUI::ad_not_available_panel)
      .field("animals", &InGameGUI::animals)
      .field("game_end_total_coins", &InGameGUI::game_end_total_coins)
      .field("game_end_enimies_killed_count", &InGameGUI::game_end_enimies_killed_count)
      .field("game_end_headshot_count", &InGameGUI::game_end_headshot_count)
      .field("game_end_time", &InGameGUI::game_end_time)
      .field("game_end_accuracy", &InGameGUI::game_end_accuracy)
      .field("fail_reason", &InGameGUI::fail_reason)
      .field("mission_start_time", &InGameGUI::mission_start_time)
      .field("double_coins_text", &InGameGUI::double_coins_text)
      .field("respwan_image_fill", &InGameGUI::respwan_image_fill)
      .field("can_fill_respwan_image", &InGameGUI::can_fill_respwan_image)
      .field("respwan_image_fill_time", &InGameGUI::respwan_image_fill_time)
      .field("speed_of_image_filling", &InGameGUI::speed_of_image_filling)
      .field("respwan_image_total_fill_time", &InGameGUI::respwan_image_total_fill_time)
      .field("should_show_rate_us", &InGameGUI::should_show_rate_us)
      // playing phase
      .op("update_soldier_killed", &InGameGUI::update_soldier_killed)
      .op("health_changes", &InGameGUI::health_changes)
      .op("update_rocket_value", &InGameGUI::update_rocket_value)
      .op("rocket_finished", &InGameGUI::rocket_finished)
      .op("enbale_out_of_rocket", &InGameGUI::enbale_out_of_rocket)
      .op("disbale_out_of_rocket", &InGameGUI::disbale_out_of_rocket)
      .op("rocket_used", &InGameGUI::rocket_used)
      .op("switch_gun", &InGameGUI::switch_gun)
      .op("air_strike_pressed", &InGameGUI::air_strike_pressed)
      .op("medi_kit_pressed", &InGameGUI::medi_kit_pressed)
      .op("rocket_kit_pressed", &InGameGUI::rocket_kit_pressed)
      .op("Duck_Pressed", &InGameGUI::Duck_Pressed)
      .op("paused_btn_pressed", &InGameGUI::paused_btn_pressed)
      .op("resume_pressed", &InGameGUI::resume_pressed)
      .op("coins_add_pressed", &InGameGUI::coins_add_pressed)
      .op("close_not_enough_panel", &InGameGUI::close_not_enough_panel)
      .op("activeate_ingame_panel", &InGameGUI::activeate_ingame_panel)
      .op("deactive_ingame_panel", &InGameGUI::deactive_ingame_panel)
      .op("disbale_ad_panel", &InGameGUI::disbale_ad_panel)
      .op("show_ad_with_date_checker", &InGameGUI::show_ad_with_date_checker)
      .op("show_ad_without_date_checker", &InGameGUI::show_ad_without_date_checker)
      // results
      .op("game_is_ended", &InGameGUI::game_is_ended)
      .op("calculate_scores", &InGameGUI::calculate_scores)
      .op("make_game_end_mode", &InGameGUI::make_game_end_mode)
      .op("open_fail_panel", &InGameGUI::open_fail_panel)
      .op("next_button_pressed", &InGameGUI::next_button_pressed)
      .op("restart_btn_pressed", &InGameGUI::restart_btn_pressed)
      .op("home_btn_pressed", &InGameGUI::home_btn_pressed)
      .op("buy_button_pressed", &InGameGUI::buy_button_pressed)
      .op("share_game", &InGameGUI::share_game)
      .op("simple_share", &InGameGUI::simple_share)
      .op("share_close_btn", &InGameGUI::share_close_btn)
      .op("ok_pressed_share_added_coins", &InGameGUI::ok_pressed_share_added_coins)
      .op("ok_pressed_doubled", &InGameGUI::ok_pressed_doubled)
      .op("more_game_pressed", &InGameGUI::more_game_pressed)
      .op("more_game_pressed1", &InGameGUI::more_game_pressed1)
      .op("rate_us_pressed", &InGameGUI::rate_us_pressed)
      .op("yes_or_no", &InGameGUI::yes_or_no)
      .op("fb_pressed", &InGameGUI::fb_pressed)
      .op("respwan_button_pressed", &InGameGUI::respwan_button_pressed)
      .op("respwan_things", &InGameGUI::respwan_things)
      .op("watch_an_ad", &InGameGUI::watch_an_ad)
      .op("ad_not_available", &InGameGUI::ad_not_available)
      .op("ok_pressed_ad_not_avalable", &InGameGUI::ok_pressed_ad_not_avalable)
      .op("player_respwan", &InGameGUI::player_respwan)
      .op("open_respwan_panel", &InGameGUI::open_respwan_panel)
      .op("reward_video_add_coins", &InGameGUI::reward_video_add_coins)
      .op("reward_video_add_revive", &InGameGUI::reward_video_add_revive);
}

// Puts the class and its reflect table into the registry, where it can be found by name.
ENG_REGISTER(InGameGUI);
