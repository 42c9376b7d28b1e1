// in_game_gui_results.cpp - the end of a mission: reward, unlock, result panels, revive.
#include <charconv>
#include <string>

#include "ads/ad_types.h"
#include "ads/level_complete_analytics.h"
#include "ads/rate_us_check.h"
#include "mission/game_manager.h"
#include "mission/hud_parts.h"
#include "mission/in_game_gui.h"
#include "mission/mission_rules.h"
#include "mission/tutorial.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"
#include "weapons/game_data.h"
#include "weapons/gun.h"

namespace {
// Methods are reached by these strings at run time, so each one must keep the receiver's exact
// spelling, odd forms such as "respwan_player" included.
const eng::Name k_make_game_end_mode{"make_game_end_mode"};
const eng::Name k_complete_tut{"complete_tut"};
const eng::Name k_play_mission_accomplish_sound{"play_mission_accomplish_sound"};
const eng::Name k_share_game{"share_game"};
const eng::Name k_Click{"Click"};
const eng::Name k_start_loading{"start_loading"};
const eng::Name k_start_loading_loaded{"start_loading_loaded"};
const eng::Name k_set_prev_panel{"set_prev_panel"};
const eng::Name k_player_respwaned{"player_respwaned"};
const eng::Name k_respwan_player{"respwan_player"};
const eng::Name k_use_medic_kit{"use_medic_kit"};
const eng::Name k_Player{"Player"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_rate_us_link{"rate_us_link"};
const eng::Name k_more_games_link{"more_games_link"};
const eng::Name k_more_games_link1{"more_games_link1"};

constexpr const char* k_mission_scene = "assult_scene";
constexpr const char* k_menu_scene = "main_menu";

constexpr float kEndModeDelay = 1.0f;
constexpr int kShareBonus = 100;
// Levels whose completion may ask for a rating.
constexpr int kFirstRateLevel = 2;
constexpr int kRateEvery = 4;

// Adds to the stored balance only; callers that also show the amount keep total_coins in step
// themselves.
void add_coins(eng::Settings& s, int amount) {
  s.set_int(keys::total_coins, s.get_int(keys::total_coins) + amount);
}
}  // namespace

// ---------------------------------------------------------------- the end message

void InGameGUI::game_is_ended(bool status) {
  // Set ahead of the latch, so even a repeated end message raises this flag. player_respwan clears
  // both it and the latch, which lets a revived mission end a second time.
  game_data::is_game_end = true;
  if (is_game_ended) return;
  is_game_ended = true;
  game_status = status;
  // Reads game_status, so the result has to be stored first. The panels come up at once, while
  // Mode turns to 2 only after kEndModeDelay.
  calculate_scores();
  invoke(k_make_game_end_mode, kEndModeDelay);
}

void InGameGUI::make_game_end_mode() { Mode = 2; }

// Settles the mission in one pass: copies the kill counters, hides the play panels, then either
// shows the failure panel and returns, or stores progress, pays the coins and fills the success
// panel.
void InGameGUI::calculate_scores() {
  show_ad_without_date_checker(LevelEndInterstitial);
  for (const auto& a : animals) hud::show(a, false);
  if (last_animal_die >= 0) hud::show(hud_canvas, false);

  soldier_killed = GameManager::soldier_killed;
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;
  update_soldier_killed();
  // One draw serves the whole mission, so each soldier pays the same. With a draw of 12, six
  // soldiers, one humvee and one helicopter give 5 + 72 + 10 = 87.
  int per_soldier = mission_rules::draw_soldier_reward(eng::rng());
  int reward = mission_rules::kill_reward({soldier_killed, infantry_units_killed, heli_destroyed},
                                          per_soldier);
  hud::show(ingame_penel, false);
  hud::show(pause_panel, false);
  hud::show(scrath_panel, false);
  if (!game_status) {
    // A lost mission pays nothing, however many kills it had.
    total_coins = 0;
    // The reason is read from the GameManager on this same object. Whatever is not an escape is
    // worded as the player being killed.
    if (fail_reason)
      if (auto* gm = get_component<GameManager>())
        fail_reason->set_term(gm->end_reason == GameManager::k_enemy_escaped ? "lost_escaped" : "lost_killed");
    hud::show(level_fail_panel, true);
    return;
  }

  if (level_success_panel)
    if (auto* report = level_success_panel->get_component<level_complete_analytics>())
      report->push_level_complete_data(level_no);
  // Winning completes the lessons at whatever step they stand, also when
  // their panel is not up (a mission other than the lesson one).
  if (tutorial* lessons = world().find_object_of_type<tutorial>(true))
    world().call(lessons, k_complete_tut);

  eng::Settings& s = world().settings();
  // A store that never saw the menus counts as having level 1 open.
  int unlocked = s.has_key(keys::levels_unlocked) ? s.get_int(keys::levels_unlocked) : 1;
  // Head shots are passed separately from the kill reward because the first-completion doubling
  // must not reach them.
  int head_shots = Gun::head_shot_count;
  // Winning level 9 with 9 unlocked, a kill reward of 87 and 4 head shots gives 87 x 2 + 20 = 194
  // coins, 3 air strikes and 10 as the new unlocked level.
  mission_rules::Completion done =
      mission_rules::complete_level(level_no, unlocked, reward, head_shots);
  // A replay of an older level skips this block, so the stored unlock is neither raised nor
  // lowered by it.
  if (done.first_completion) {
    if (done.air_strikes_added > 0)
      s.set_int(keys::air_strike_count, s.get_int(keys::air_strike_count) + done.air_strikes_added);
    s.set_int(keys::levels_unlocked, done.levels_unlocked);
  }
  total_coins = done.reward;
  // The reward is banked here, before a button is pressed. The later bonuses therefore add only
  // their own extra amount.
  add_coins(s, total_coins);

  if (CameraMain)
    world().send_message(CameraMain.get(), k_play_mission_accomplish_sound, {}, false);
  hud::show(level_success_panel, true);
  hud::set_text(game_end_total_coins, std::to_string(total_coins));
  hud::set_text(game_end_headshot_count, std::to_string(head_shots));
  // World time is scaled, so spells at time scale 0, such as a pause, are not counted. Fractions
  // are dropped: 65.9 s reads "1:05", the zero being added for seconds below 10.
  const int seconds = static_cast<int>(world().time().time - mission_start_time);
  const int in_minute = seconds % 60;
  hud::set_text(game_end_time, std::to_string(seconds / 60) + (in_minute < 10 ? ":0" : ":") +
                                   std::to_string(in_minute));
  // Adding half the divisor rounds to the nearest percent: 7 hits of 11 shots give (700 + 5) / 11
  // = 64. With no shots fired the result is 0 and the division is skipped.
  const int accuracy = Gun::shots_fired > 0 ? (100 * Gun::shots_on_target + Gun::shots_fired / 2) /
                                                  Gun::shots_fired
                                            : 0;
  hud::set_text(game_end_accuracy, std::to_string(accuracy) + " %");
  if (level_no > 1) run_rate_check();
}

// ---------------------------------------------------------------- rating

void InGameGUI::run_rate_check() {
  // -1 puts the yes/no question up and 1 goes straight to the panel rule. A stored 0, left by a
  // "no", shows nothing on later wins.
  int answer = world().settings().get_int(keys::yes_no_rate_us);
  if (answer == -1)
    hud::show(rate_us_check, true);
  else if (answer == 1)
    rate_panel_rule();
}

// The answer is stored, so run_rate_check follows it after later wins instead of asking again. A
// value other than 0 or 1 leaves the question open and nothing stored.
void InGameGUI::yes_or_no(int temp) {
  if (temp != 0 && temp != 1) return;
  hud::show(rate_us_check, false);
  world().settings().set_int(keys::yes_no_rate_us, temp);
  if (temp == 1) {
    rate_panel_rule();
  } else if (auto* checker = world().find_object_of_type<::rate_us_check>()) {
    checker->Do_Rate_Us_Things();
  }
}

// While rate_us_pressed is 0, the panel shows after level 2 and then after levels divisible by 4,
// such as 4, 8 and 12. The level 2 case returns before rate_us_iterator is raised. In the
// remaining cases both the rate and share panels are hidden.
void InGameGUI::rate_panel_rule() {
  bool never_rated = world().settings().get_int(keys::rate_us_pressed) == 0;
  if (never_rated && level_no == kFirstRateLevel) {
    should_show_rate_us = true;
    hud::show(rate_us_panel, true);
    return;
  }
  ++rate_us_iterator;
  if (never_rated && level_no % kRateEvery == 0) {
    should_show_rate_us = false;
    hud::show(rate_us_panel, true);
  } else {
    hud::show(rate_us_panel, false);
    hud::show(share_us_panel, false);
  }
}

void InGameGUI::rate_us_pressed() {
  // Stored for good, which makes never_rated false and keeps rate_panel_rule from showing the
  // panel again.
  world().settings().set_int(keys::rate_us_pressed, 1);
  hud::open_link(world(), hud::static_string("links", k_rate_us_link));
  send_click();
}

// ---------------------------------------------------------------- rewards on the panels

void InGameGUI::reward_video_add_coins() {
  // calculate_scores has already paid total_coins once, so paying it again makes the double. This
  // must come before the multiplication: with 194 earned, 194 is added and 388 shown, whereas
  // adding after it would pay 582 in all.
  add_coins(world().settings(), total_coins);
  hud::show(doubled_panel, true);
  total_coins *= 2;
  hud::set_text(double_coins_text, std::to_string(total_coins));
  hud::set_text(game_end_total_coins, std::to_string(total_coins));
}

void InGameGUI::ok_pressed_doubled() { hud::show(doubled_panel, false); }

void InGameGUI::share_game() {
  eng::Settings& s = world().settings();
  s.set_int(keys::share_us_propmt, 1);
  simple_share();
  add_coins(s, kShareBonus);
  // The bonus goes into the shown total as well as the stored coins, so the label keeps matching
  // what the mission has paid.
  total_coins += kShareBonus;
  hud::set_text(game_end_total_coins, std::to_string(total_coins));
  hud::show(share_us_panel, false);
  hud::show(share_added_coins, true);
}

// The sharing behaviour is looked up by name on each call, and a scene without one only logs a
// message.
void InGameGUI::simple_share() {
  if (eng::Behaviour* share = hud::find_component(world(), "Share"))
    world().call(share, k_share_game);
  else
    eng::log_debug("MISSION: no Share behaviour in this scene");
}

void InGameGUI::share_close_btn() { hud::show(share_us_panel, false); }

void InGameGUI::ok_pressed_share_added_coins() {
  hud::show(share_added_coins, false);
  hud::show(share_us_panel, false);
}

void InGameGUI::more_game_pressed() {
  hud::open_link(world(), hud::static_string("links", k_more_games_link));
  if (CameraMain) world().send_message(CameraMain.get(), k_Click, {}, false);
}

void InGameGUI::more_game_pressed1() {
  hud::open_link(world(), hud::static_string("links", k_more_games_link1));
  if (CameraMain) world().send_message(CameraMain.get(), k_Click, {}, false);
}

void InGameGUI::fb_pressed() {}

// ---------------------------------------------------------------- leaving the results

void InGameGUI::leave_results(bool hide_hud) {
  if (hide_hud) hud::show(hud_canvas, false);
  world().set_time_scale(1);
  game_data::is_game_end = false;
  hud::show(loading_obj, true);
  send_click();
}

namespace {
// Hands the scene change to the loading panel; without one the scene loads at once.
void load_through(eng::World& w, const eng::Ref<eng::SceneObject>& loading, eng::Name op,
                  const char* scene) {
  // A null scene means reloading the current one. The count returned by send_message tells whether
  // the panel took the job; at 0, or with no panel, the scene is changed directly so the player is
  // not left on the results.
  eng::SceneObject* panel = loading.get();
  int answered = 0;
  if (panel)
    answered =
        scene ? w.send_message(panel, op, scene, false) : w.send_message(panel, op, {}, false);
  if (answered > 0) return;
  if (scene)
    w.load_scene(scene);
  else
    w.reload_active_scene();
}
}  // namespace

void InGameGUI::next_button_pressed() {
  int played = level_no;
  ++level_no;
  // The new scene takes its level from this static, so it is set before loading begins. The level
  // just played is kept in `played` because the HUD's own copy has already been raised.
  GameManager::level_no = mission_rules::level_after(played, eng::rng());
  eng::log_debug("MISSION", "next mission: level {} after level {}", GameManager::level_no, played);
  leave_results(false);
  load_through(world(), loading_obj, k_start_loading, k_mission_scene);
  GameManager1::make_weapon_selection = true;
}

// GameManager::level_no is left alone, so the reloaded scene plays the same level.
void InGameGUI::restart_btn_pressed() {
  leave_results(true);
  load_through(world(), loading_obj, k_start_loading_loaded, nullptr);
}

void InGameGUI::home_btn_pressed() {
  leave_results(true);
  load_through(world(), loading_obj, k_start_loading, k_menu_scene);
}

void InGameGUI::buy_button_pressed() {
  if (store_panel) {
    store_panel->set_active(true);
    // The store is told which panel it was opened from, here the failure panel.
    world().send_message(store_panel.get(), k_set_prev_panel, eng::Value(level_fail_panel.get()),
                         false);
  }
  send_click();
}

// ---------------------------------------------------------------- revive

void InGameGUI::open_respwan_panel() {
  hud::show(level_fail_panel, false);
  hud::show(level_respwan_panel, true);
  // Fill and time go back to zero before the countdown is enabled, so reopening the panel gives
  // the full 20 seconds again.
  respwan_image_fill_time = 0;
  if (respwan_image_fill) respwan_image_fill->set_fill(0);
  can_fill_respwan_image = true;
}

// The price comes from the label's text, so the amount charged is the one on screen.
void InGameGUI::respwan_button_pressed(eng::SceneObject* price_of_respwan) {
  eng::Text* label = price_of_respwan ? price_of_respwan->get_component<eng::Text>() : nullptr;
  int price = 0;
  const std::string text = label ? label->text : std::string();
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), price);
  // The whole text must be a number: "750" passes, while "1,000", "750 " and an empty label are
  // refused. A negative price is refused too, since subtracting it would add coins.
  if (!label || err != std::errc() || end != text.data() + text.size() || price < 0) {
    eng::log_warning("MISSION", "the revive price label reads \"{}\", not a price", text);
    send_click();
    return;
  }
  eng::Settings& s = world().settings();
  int coins = s.get_int(keys::total_coins);
  if (coins >= price) {
    s.set_int(keys::total_coins, coins - price);
    respwan_things();
  } else {
    // Time stands still behind this panel until close_not_enough_panel lets it run again.
    world().set_time_scale(0);
    hud::show(not_enough_panel, true);
  }
  send_click();
}

// Takes the same path as a paid revive but leaves the coins untouched.
void InGameGUI::reward_video_add_revive() {
  GameManager1::revive_ads = false;
  respwan_things();
}

// The message goes to this object's own behaviours; GameManager answers by calling player_respwan
// a little later. Stopping the countdown here keeps it from bringing up the failure panel during
// that wait.
void InGameGUI::respwan_things() {
  send_message(k_player_respwaned, {}, false);
  can_fill_respwan_image = false;
  respwan_image_fill_time = 0;
  if (respwan_image_fill) respwan_image_fill->set_fill(0);
  hud::show(level_respwan_panel, false);
}

// Undoes the end state: the HUD returns, Mode goes back to playing and both end flags are cleared.
void InGameGUI::player_respwan() {
  hud::show(hud_canvas, true);
  Mode = 0;
  is_game_ended = false;
  game_status = true;
  game_data::is_game_end = false;
  // The item controller heals the player; without one the player is healed directly.
  eng::SceneObject* items = item_controller();
  // A count of 0 means no behaviour handled the message, which is treated like a missing item
  // controller.
  if (!(items && world().send_message(items, k_respwan_player, {}, false) > 0)) {
    if (!player) player = world().find_with_tag(k_Player);
    if (player) world().send_message(player.get(), k_use_medic_kit, {}, false);
  }
  world().set_time_scale(1);
  hud::show(level_fail_panel, false);
  hud::show(ingame_penel, true);
}

// With the default values the time reaches 2.5 after 5 seconds, a fill of 0.25. The countdown runs
// even when the image is missing; only the drawing is skipped.
void InGameGUI::tick_respwan_countdown() {
  if (!can_fill_respwan_image) return;
  respwan_image_fill_time += speed_of_image_filling * world().delta_time();
  if (respwan_image_fill && respwan_image_total_fill_time > 0)
    respwan_image_fill->set_fill(respwan_image_fill_time / respwan_image_total_fill_time);
  // open_fail_panel clears the enabling flag, so this fires once per countdown.
  if (respwan_image_fill_time >= respwan_image_total_fill_time) open_fail_panel();
}

void InGameGUI::open_fail_panel() {
  can_fill_respwan_image = false;
  hud::show(level_respwan_panel, false);
  hud::show(level_fail_panel, true);
}

void InGameGUI::watch_an_ad() { hud::show(level_respwan_panel, false); }

void InGameGUI::ad_not_available() {
  hud::show(level_respwan_panel, false);
  hud::show(ad_not_available_panel, true);
}

// Declining here leads back to the failure panel, where the player can still restart or leave.
void InGameGUI::ok_pressed_ad_not_avalable() {
  hud::show(ad_not_available_panel, false);
  open_fail_panel();
}
