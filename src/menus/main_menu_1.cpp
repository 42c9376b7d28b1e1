// main_menu_1.cpp - panel switching, mute switches, language, exit and rate.
#include "menus/main_menu_1.h"

#include <nlohmann/json.hpp>

#include "ads/ad_types.h"
#include "menus/level_unlocked_handler.h"
#include "menus/links.h"
#include "menus/menu_common.h"
#include "menus/share.h"
#include "mission/game_manager.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"
#include "weapons/game_data.h"

// Drives the menu scene by hiding one panel and showing another in answer to button operations,
// which reflect registers by name. awake publishes the instance that level buttons use; start then
// reads the settings, finds the ad object and chooses the first panel, so ad requests depend on
// start having run. A picked level is handed to GameManager and leads on to weapon selection,
// while the mute switches write to the settings and to GameManager1's statics. Leaving the game
// runs through exit_rate and yes_or_no, which share the stored rating answer.
eng::Ref<main_menu_1> main_menu_1::instance;
int main_menu_1::mission_no = 0;

namespace {
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_store{"store"};
const eng::Name k_ShowInterstitial{"ShowInterstitial"};
const eng::Name k_LOCKED_Click{"LOCKED_Click"};
// The music switches send sprite_swap to their button and the sound switches send sprite_swap2, so
// each pair drives its own indicator.
const eng::Name k_sprite_swap{"sprite_swap"};
const eng::Name k_sprite_swap2{"sprite_swap2"};
const eng::Name k_item_clicked{"item_clicked"};
const eng::Name k_set_prev_panel{"set_prev_panel"};
const eng::Name k_CanDoCHeck{"CanDoCHeck"};
const eng::Name k_MainCamera{"MainCamera"};

// A missing volume is stored as the game's default level.
float stored_volume(eng::Settings& s, const char* key) { return menu::stored_float(s, key, 0.5f); }
}  // namespace

// ---------------------------------------------------------------- start

void main_menu_1::awake() {
  // Set here rather than in start, so the menu can be reached before its first frame.
  instance = this;
  game_data::is_game_end = false;
  // The window caps play at 60 frames per second already; there is no 2D
  // physics world whose gravity would need clearing.
}

void main_menu_1::on_destroy() {
  // Clears the reference only while it still points here; a newer menu that has already registered
  // itself in awake stays reachable.
  if (instance.get() == this) instance = nullptr;
}

void main_menu_1::start() {
  eng::Settings& s = world().settings();
  isMusicMute = s.get_string(keys::Music) == "yes";
  isSoundMute = s.get_string(keys::Sound) == "yes";
  // Reading a missing volume also stores it, so after this line and the next both volume keys
  // exist in the settings.
  GameManager1::music_volume = stored_volume(s, keys::music_value);
  GameManager1::sound_volume = stored_volume(s, keys::sound_value);
  ads_obj = world().find_with_tag(k_ads_obj);
  if (!s.has_key(keys::levels_unlocked)) s.set_int(keys::levels_unlocked, 1);
  s.set_string(keys::like_game, "yes");
  levels_unlocked = s.get_int(keys::levels_unlocked, 1);
  // The key has to be tested before the next line writes it; afterwards a first visit could no
  // longer be told from a later one.
  const bool first_visit = !s.has_key(keys::language_selected);
  if (first_visit) s.set_int(keys::language_selected, 1);
  menu::show(languages_panel, first_visit);
  menu::show(main_menu_panel, !first_visit);
  // The flag on the language button shows the language chosen last time.
  const int lang = s.get_int(keys::language_selected, 1);
  // The stored number is used directly as a zero-based index, so the default 1 shows the second
  // flag. The range test matters because show_only hides the whole list for a bad index: with
  // three flags and a stored 3, the flags stay as the scene set them.
  if (lang >= 0 && lang < static_cast<int>(lang_png_.size())) menu::show_only(lang_png_, lang);
  eng::screen::set_sleep_timeout(eng::screen::kNeverSleep);
  menu::refresh_value_displays(world());
}

// ---------------------------------------------------------------- panels

void main_menu_1::switch_panel(const eng::Ref<eng::SceneObject>& from,
                               const eng::Ref<eng::SceneObject>& to) {
  // Either panel may be unset, in which case menu::show skips it and the other one still changes.
  menu::show(from, false);
  menu::show(to, true);
}

void main_menu_1::play_btn_presssed() {
  switch_panel(main_menu_panel, level_selection_panel);
  menu::click(world());
}

void main_menu_1::WEAPON_btn_presssed() {
  switch_panel(main_menu_panel, Weapon_Selection);
  menu::click(world());
}

void main_menu_1::Back_WEAPON_btn_presssed() {
  switch_panel(Weapon_Selection, main_menu_panel);
  menu::click(world());
}

void main_menu_1::setting_btn_pressed() {
  // Goes through ads_obj, so without an ad object the settings panel simply opens with no request
  // sent.
  show_ad_with_date_checker(SettingsInterstitial);
  switch_panel(main_menu_panel, setting_menu_panel);
  menu::click(world());
}

void main_menu_1::back_of_setting_pressed() {
  switch_panel(setting_menu_panel, main_menu_panel);
  menu::click(world());
}

// Both level button operations end here. The number goes into this menu's field and into
// GameManager's static, which does not depend on this object and so can be read after the menu is
// gone. The number is not checked against levels_unlocked; locked buttons are expected to call
// LOCKED instead.
void main_menu_1::pick_level(int level) {
  level_no = level;
  GameManager::level_no = level;
  switch_panel(level_selection_panel, Weapon_Selection);
  menu::click(world());
}

void main_menu_1::level_btn_pressed(int level_no_pressed) { pick_level(level_no_pressed); }

// Serves buttons that pass themselves rather than a number; the level comes from the
// LevelUnlockedHandler on the same object. With a null button or no handler it logs and returns,
// so the panel stays, the previous level is kept and no click is sent.
void main_menu_1::level_btn_pressed_2(eng::SceneObject* button) {
  LevelUnlockedHandler* h = button ? button->get_component<LevelUnlockedHandler>() : nullptr;
  if (!h) {
    eng::log_warning("MENU", "a level button has no LevelUnlockedHandler; no level picked");
    return;
  }
  pick_level(h->MyLevel);
}

// Makes the same panel change as pick_level but leaves the level numbers alone, so the level
// picked before stays in force.
void main_menu_1::play_level_pressed() {
  switch_panel(level_selection_panel, Weapon_Selection);
  menu::click(world());
}

// Sends LOCKED_Click in place of the usual Click.
void main_menu_1::LOCKED() { menu::play_sound(world(), k_LOCKED_Click); }

void main_menu_1::back_of_level_selection_pressed() {
  if (eng::SceneObject* p = level_selection_panel.get())
    if (const eng::ClassInfo* banner = eng::registry::find("BannerHandlerScript"))
      if (eng::Behaviour* b = p->get_component(*banner)) eng::set_field(*b, k_CanDoCHeck, false);
  switch_panel(level_selection_panel, main_menu_panel);
  menu::click(world());
}

// ---------------------------------------------------------------- mute switches

void main_menu_1::music_clicked_off(eng::SceneObject* button) {
  // When the music is already muted, the click and all the writes are skipped and only the
  // indicator message goes out.
  if (!isMusicMute) {
    menu::click(world());
    isMusicMute = true;
    world().settings().set_string(keys::Music, "yes");
    GameManager1::isMusicMute = true;
    GameManager1::music_volume = 0;
  }
  if (button) world().send_message(button, k_sprite_swap, {}, false);
}

void main_menu_1::music_clicked_on(eng::SceneObject* button) {
  menu::click(world());
  isMusicMute = false;
  world().settings().set_string(keys::Music, "no");
  GameManager1::isMusicMute = false;
  // Turning the music on sets full volume, not the level start read: a stored 0.5 becomes 1 here.
  // The stored music_value is left as it is, so the next start reads 0.5 again.
  GameManager1::music_volume = 1;
  if (button) world().send_message(button, k_sprite_swap, {}, false);
}

void main_menu_1::sound_clicked_off(eng::SceneObject* button) {
  // The click is sent before sound_volume drops to 0, so the camera receives it while the old
  // volume is still set.
  menu::click(world());
  isSoundMute = true;
  world().settings().set_string(keys::Sound, "yes");
  GameManager1::isSoundMute = true;
  GameManager1::sound_volume = 0;
  if (button) world().send_message(button, k_sprite_swap2, {}, false);
}

void main_menu_1::sound_clicked_on(eng::SceneObject* button) {
  menu::click(world());
  world().settings().set_string(keys::Sound, "no");
  GameManager1::isSoundMute = false;
  GameManager1::sound_volume = 1;
  if (button) world().send_message(button, k_sprite_swap2, {}, false);
}

// ---------------------------------------------------------------- language

void main_menu_1::language_change() {
  switch_panel(main_menu_panel, languages_panel);
  menu::click(world());
}

// Stores the choice that start reads on the next visit to pick the flag. The flags themselves are
// not changed here; language_has_been_changed does that.
void main_menu_1::language_selection_panel(int lang_id) {
  world().settings().set_int(keys::language_selected, lang_id);
  switch_panel(languages_panel, main_menu_panel);
  menu::click(world());
}

// Shows the flag for the number and returns to the main menu without storing anything. A number
// outside the list hides all the flags.
void main_menu_1::language_has_been_changed(int number) {
  menu::show_only(lang_png_, number);
  switch_panel(languages_panel, main_menu_panel);
  menu::click(world());
}

// ---------------------------------------------------------------- item store

void main_menu_1::store_open(int num) {
  // The store is shown before it gets its item message, and only then are the other panels hidden.
  menu::show(store_panel, true);
  if (store_panel) world().send_message(store_panel.get(), k_item_clicked, num, false);
  eng::SceneObject* store = world().find_with_tag(k_store);
  for (const eng::Ref<eng::SceneObject>* p :
       {&main_menu_panel, &setting_menu_panel, &Weapon_Selection, &level_selection_panel}) {
    if (!menu::showing(*p)) continue;
    // The panel is reported while it is still showing, then hidden. If two panels were showing,
    // the store would get one message for each, in the order of the list above.
    if (store) world().send_message(store, k_set_prev_panel, eng::Value(p->get()), false);
    menu::show(*p, false);
  }
  if (world().find_with_tag(k_MainCamera)) menu::click(world());
}

// ---------------------------------------------------------------- exit and rate

void main_menu_1::exit() {
  // Opens the exit / rate panel only; the decision to quit is left to exit_rate.
  show_ad_with_date_checker(ExitInterstitial);
  menu::show(rate_us_panel, true);
  menu::click(world());
}

void main_menu_1::exit_rate() {
  eng::Settings& s = world().settings();
  // The -1 default means no answer has been stored yet; yes_or_no later stores 0 for no and 1 for
  // yes.
  const int answer = s.get_int(keys::yes_no_rate_us, -1);
  // An unanswered player is asked once per visit. If the prompt is ignored and this runs again,
  // once is true and the answer is still -1, so both conditions fail and the game quits. A stored
  // 0 quits at once, and a stored 1 brings up the rate panel first if it is not showing.
  if (!once && answer == -1) {
    menu::show(want_to_rate, true);
    once = true;
  } else if (answer == 1 && !menu::showing(rate_us_panel)) {
    show_pop_up();
  } else {
    // A player who agreed to rate and is already looking at the exit / rate
    // panel is leaving: showing the same panel again would keep them in.
    quit();
  }
  menu::click(world());
}

// Takes 0 for no and 1 for yes; another value stores nothing and only clicks. The stored answer
// also steers later visits, since exit_rate will not ask again once it is 0 or 1.
void main_menu_1::yes_or_no(int temp) {
  eng::Settings& s = world().settings();
  if (temp == 0) {
    menu::show(want_to_rate, false);
    s.set_int(keys::yes_no_rate_us, 0);
    quit();
  } else if (temp == 1) {
    menu::show(want_to_rate, false);
    s.set_int(keys::yes_no_rate_us, 1);
    show_pop_up();
  }
  menu::click(world());
}

void main_menu_1::show_pop_up() { menu::show(rate_us_panel, true); }

// Only requests the end of the game, and its callers in the rating flow go on to send their click
// afterwards.
void main_menu_1::quit() {
  eng::log_debug("MENU: the player quits");
  world().request_quit();
}

// Shared by the link buttons. The rate and more-games links start out empty until a links
// behaviour fills them, so an empty one is logged instead of opened. Without an Http system
// nothing happens.
void main_menu_1::open_link(const std::string& url) {
  auto* web = world().system<eng::Http>();
  if (url.empty())
    eng::log_warning("MENU", "this link is not set for the build's store");
  else if (web)
    web->open_url(url);
}

void main_menu_1::rate_us_btn_pressed() {
  menu::click(world());
  // Records the press itself, whether or not a link is then opened.
  world().settings().set_int(keys::rate_us_pressed, 1);
  open_link(links::rate_us_link);
}

void main_menu_1::more_game_pressed() {
  open_link(links::more_games_link);
  menu::click(world());
}

void main_menu_1::open_more_games1() {
  open_link(links::more_games_link1);
  menu::click(world());
}

void main_menu_1::privacy() {
  open_link(links::privacy_link);
  menu::click(world());
}

void main_menu_1::share_game() {
  menu::click(world());
  // A Share on the menu's own object is preferred; the search through the whole scene is the
  // fallback.
  Share* share = get_component<Share>();
  if (!share) share = world().find_object_of_type<Share>();
  if (share)
    share->share_game();
  else
    eng::log_warning("MENU", "no Share behaviour in this scene");
}

// ---------------------------------------------------------------- ads and defaults

void main_menu_1::show_ad_with_date_checker(int kind) {
  // ads_obj is looked up once, in start; if nothing carried the tag then, requests are dropped
  // silently.
  if (ads_obj) world().send_message(ads_obj.get(), k_ShowInterstitial, kind);
}

// The ad manager ignores the date check, so both requests are the same.
void main_menu_1::show_ad_without_date_checker(int kind) { show_ad_with_date_checker(kind); }

void main_menu_1::set_player_prefs() {
  // Each stored_int call writes its value only when the key is missing, so running this again does
  // not reset progress: a player holding 250 coins keeps them, and one without the key gets 10.
  // The returned values are not needed.
  eng::Settings& s = world().settings();
  menu::stored_int(s, keys::total_coins, 10);
  menu::stored_int(s, keys::air_strike_count, 4);
  menu::stored_int(s, keys::medic_pack_count, 2);
  menu::stored_int(s, keys::rocket_count, 0);
  menu::stored_int(s, keys::rate_us_pressed, 0);
}

void main_menu_1::reflect(eng::ClassBuilder<main_menu_1>& c) {
  c.static_field("mission_no", &main_menu_1::mission_no)
      .field("isMusicMute", &main_menu_1::isMusicMute)
      .field("isSoundMute", &main_menu_1::isSoundMute)
      .field("main_menu_panel", &main_menu_1::main_menu_panel)
      .field("setting_menu_panel", &main_menu_1::setting_menu_panel)
      .field("level_selection_panel", &main_menu_1::level_selection_panel)
      .field("Weapon_Selection", &main_menu_1::Weapon_Selection)
      .field("store_panel", &main_menu_1::store_panel)
      .field("languages_panel", &main_menu_1::languages_panel)
      .field("rate_us_panel", &main_menu_1::rate_us_panel)
      .field("want_to_rate", &main_menu_1::want_to_rate)
      .field("loading_panel", &main_menu_1::loading_panel)
      .field("lang_png_", &main_menu_1::lang_png_)
      .field("level_no", &main_menu_1::level_no)
      .field("levels_unlocked", &main_menu_1::levels_unlocked)
      .field("ads_obj", &main_menu_1::ads_obj)
      .field("once", &main_menu_1::once)
      .field("settings_music_btn", &main_menu_1::settings_music_btn)
      .field("settings_sound_btn", &main_menu_1::settings_sound_btn)
      .field("default_color", &main_menu_1::default_color)
      .op("play_btn_presssed", &main_menu_1::play_btn_presssed)
      .op("WEAPON_btn_presssed", &main_menu_1::WEAPON_btn_presssed)
      .op("Back_WEAPON_btn_presssed", &main_menu_1::Back_WEAPON_btn_presssed)
      .op("setting_btn_pressed", &main_menu_1::setting_btn_pressed)
      .op("back_of_setting_pressed", &main_menu_1::back_of_setting_pressed)
      .op("level_btn_pressed", &main_menu_1::level_btn_pressed)
      .op("level_btn_pressed_2", &main_menu_1::level_btn_pressed_2)
      .op("play_level_pressed", &main_menu_1::play_level_pressed)
      .op("LOCKED", &main_menu_1::LOCKED)
      .op("back_of_level_selection_pressed", &main_menu_1::back_of_level_selection_pressed)
      .op("music_clicked_off", &main_menu_1::music_clicked_off)
      .op("music_clicked_on", &main_menu_1::music_clicked_on)
      .op("sound_clicked_off", &main_menu_1::sound_clicked_off)
      .op("sound_clicked_on", &main_menu_1::sound_clicked_on)
      .op("language_change", &main_menu_1::language_change)
      .op("language_selection_panel", &main_menu_1::language_selection_panel)
      .op("language_has_been_changed", &main_menu_1::language_has_been_changed)
      .op("store_open", &main_menu_1::store_open)
      .op("exit", &main_menu_1::exit)
      .op("exit_rate", &main_menu_1::exit_rate)
      .op("yes_or_no", &main_menu_1::yes_or_no)
      .op("show_pop_up", &main_menu_1::show_pop_up)
      .op("quit", &main_menu_1::quit)
      .op("rate_us_btn_pressed", &main_menu_1::rate_us_btn_pressed)
      .op("more_game_pressed", &main_menu_1::more_game_pressed)
      .op("open_more_games1", &main_menu_1::open_more_games1)
      .op("privacy", &main_menu_1::privacy)
      .op("share_game", &main_menu_1::share_game)
      .op("show_ad_with_date_checker", &main_menu_1::show_ad_with_date_checker)
      .op("show_ad_without_date_checker", &main_menu_1::show_ad_without_date_checker)
      .op("Show_Banner", &main_menu_1::Show_Banner)
      .op("Hide_Banner", &main_menu_1::Hide_Banner)
      .op("Fb_open", &main_menu_1::Fb_open)
      .op("set_player_prefs", &main_menu_1::set_player_prefs);
}

ENG_REGISTER(main_menu_1);
