// weapon_selection.cpp - browsing, buying, equipping and leaving for the mission.
#include "menus/weapon_selection.h"

#include <string>

#include "menus/main_menu_1.h"
#include "platform/input.h"
#include "platform/log.h"
#include "startup/stored_keys.h"
#include "weapons/game_data.h"

// Runs the weapon screen as a set of pages of which current_weapon is the one in view. Activation
// opens the page of the weapon equipped in game_data; arrows and swipes then move current_weapon
// alone, and the choice reaches game_data when the player buys or starts the mission. Buying
// writes the settings and game_data first and then redraws from them, so the page and the coin
// label show what was stored. The upgrade view and the upgrade message lie over the pages, and
// update() ignores swipes while either shows.
bool weapon_selection::is_weapon_selection = false;

namespace {
const eng::Name k_ads_obj{"ads_obj"};
const eng::Name k_buy{"buy"};
const eng::Name k_set_prev_panel{"set_prev_panel"};
constexpr int kLevelLoadBanner = 1;
constexpr const char* k_mission_scene = "assult_scene";

// Gives 0 without a game_data instance, which activate_weapon() treats as weapon 1.
int equipped_weapon() {
  game_data* d = game_data::Instance();
  return d ? d->get_ist_weapon_no() : 0;
}
}  // namespace

void weapon_selection::on_enable() {
  // A swipe begun before the screen was last hidden must not finish now.
  swipe_.cancel();
  menu::show(UpgradePanelForText, false);
  activate_weapon();
  // The arrows wrap at total_weapons, not at guns.size(), so it is brought into line with the page
  // list on each activation, replacing the default of 3.
  total_weapons = static_cast<int>(guns.size());
  show_total_coins();
}

void weapon_selection::start() {
  ads_obj = world().find_with_tag(k_ads_obj);
  menu::show(weapon_button, true);
  menu::show(upgrade_panel, false);
}

// Numbers outside the page list are ignored, so the arrows can hide the old page and show the new
// one without checking either.
void weapon_selection::show_page(int n, bool on) {
  if (n >= 0 && n < static_cast<int>(guns.size())) menu::show(guns[static_cast<size_t>(n)], on);
}

void weapon_selection::activate_weapon() {
  int a = equipped_weapon();
  const int pages = static_cast<int>(guns.size());
  if (a == 0) a = 1;
  // With 4 entries in guns the valid numbers are 1 to 3; an equipped 4 or -1 falls back to 1.
  if (a < 0 || a >= pages) {
    eng::log_debug("guns number is wrongly selected");
    a = 1;
  }
  menu::show_only(guns, a);
  current_weapon = a;
  // The setting gets the number after the fallback, so it matches the page on show. game_data is
  // left as it was.
  world().settings().set_int(keys::current_weapon, current_weapon);
}

// ---------------------------------------------------------------- browsing

void weapon_selection::next_weapon_btn_click() {
  show_page(current_weapon, false);
  ++current_weapon;
  // With total_weapons at 4, going on from page 3 gives 4, which wraps to 1; entry 0 is skipped.
  if (current_weapon >= total_weapons) current_weapon = 1;
  show_page(current_weapon, true);
  menu::click(world());
}

void weapon_selection::prev_weapon_btn_click() {
  show_page(current_weapon, false);
  // Page 1 steps back to the last page, 3 when total_weapons is 4. The second test does the same
  // for a current_weapon of 0, which would otherwise become -1.
  if (current_weapon == 1 || current_weapon - 1 < 0) {
    eng::log_debug(std::to_string(total_weapons));
    current_weapon = total_weapons - 1;
  } else {
    --current_weapon;
  }
  show_page(current_weapon, true);
  menu::click(world());
}

// Jumps straight to one page. current_weapon follows, so the arrows, buying and play all go on
// from the page picked here.
void weapon_selection::next_weapon_btn_click_2(int number) {
  menu::show_only(guns, number);
  current_weapon = number;
  menu::click(world());
}

void weapon_selection::update() {
  // Swipes browse the weapon pages only while they show: not under the
  // upgrade message (its OK tap would end a swipe begun on the upgrade
  // button) nor on the upgrade view, whose pages would change unseen.
  if (menu::showing(UpgradePanelForText) || menu::showing(upgrade_panel)) {
    // Repeated on each frame a panel shows, so a half-made swipe cannot complete after it closes.
    swipe_.cancel();
    return;
  }
  auto* in = world().system<eng::Input>();
  if (!in) return;
  switch (swipe_.update(*in)) {
    case menu::Swipe::previous:
      eng::log_debug("left swipe");
      prev_weapon_btn_click();
      break;
    case menu::Swipe::next:
      eng::log_debug("right swipe");
      next_weapon_btn_click();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- buying and equipping

void weapon_selection::buy_weapon(eng::SceneObject* price_label) {
  eng::Settings& s = world().settings();
  // The balance is read once; the same figure decides the purchase and is what the price is taken
  // from below.
  const int coins = s.get_int(keys::total_coins);
  // A weapon already owned (unlocked by videos while its page still offered
  // it for sale) is equipped, not sold a second time.
  const bool owned = s.get_int(keys::weapons_unlocked(current_weapon)) == 1;
  // An owned weapon costs 0 and so goes through the same path as a purchase, leaving the coins
  // unchanged. A label without a readable price gives no value, and the click then does nothing.
  const std::optional<int> price = owned ? std::optional<int>(0) : menu::price_of(price_label);
  if (!price) return;
  if (coins < *price) {
    // Without that panel the refusal is silent and this screen stays open.
    if (!not_enough_coinobj) return;
    menu::show(not_enough_coinobj, true);
    // The panel is handed this object before it is switched off, so that it knows which screen to
    // return to.
    world().send_message(not_enough_coinobj.get(), k_set_prev_panel, eng::Value(object()), false);
    object()->set_active(false);
    menu::click(world());
    return;
  }
  {
    // The coins and the weapon change together, or not at all after a crash.
    eng::Settings::Group purchase(s);
    s.set_int(keys::weapons_unlocked(current_weapon), 1);
    s.set_int(keys::current_weapon, current_weapon);
    // Must come before activate_weapon() below, which takes the page to show from game_data and
    // not from current_weapon.
    if (game_data* d = game_data::Instance()) d->set_ist_weapon_no(current_weapon);
    // With 500 coins and a price of 300, 200 remain.
    s.set_int(keys::total_coins, coins - *price);
  }
  for (auto& g : guns) menu::show(g, false);
  activate_weapon();
  show_total_coins();
  menu::refresh_value_displays(world());
  menu::play_sound(world(), k_buy);
}

// Equips the weapon whose page is in view. The number is set before setvalues() is called.
void weapon_selection::set_game_data_values() {
  game_data* d = game_data::Instance();
  if (!d) return;
  d->set_ist_weapon_no(current_weapon);
  // Each level from its own key (the zoom from "_zoom", not "_stability"),
  // missing ones as 1, as the gun switcher loads them.
  d->setvalues();
}

// ---------------------------------------------------------------- leaving

void weapon_selection::next_pressed() {
  if (main_menu_1* m = main_menu_1::instance.get()) m->Show_Banner(kLevelLoadBanner);
  // Browsing has changed only current_weapon so far; this makes the page in view the equipped
  // weapon before the mission scene is requested.
  set_game_data_values();
  object()->set_active(false);
  menu::load_through(world(), loading_panel, k_mission_scene);
  menu::click(world());
}

// The browsed page is not kept: on_enable() returns to the equipped weapon when this screen opens
// again.
void weapon_selection::back_pressed() {
  object()->set_active(false);
  menu::show(level_sel_panel, true);
  menu::click(world());
}

// Swaps the weapon view for the upgrade view, and back_of_upgrade() swaps it back. n indexes
// guns_upgrade and leaves current_weapon alone, so the same weapon page is still current on
// return.
void weapon_selection::upgrade_weapon(int n) {
  menu::show(upgrade_panel, true);
  menu::show(weapon_button, false);
  menu::show_only(guns_upgrade, n);
  menu::click(world());
}

void weapon_selection::back_of_upgrade() {
  menu::show(upgrade_panel, false);
  menu::show(weapon_button, true);
  menu::click(world());
}

void weapon_selection::open_store() {
  menu::show(store_panel, true);
  menu::click(world());
}

void weapon_selection::ok_UpgradePanelForText() {
  menu::show(UpgradePanelForText, false);
  menu::click(world());
}

void weapon_selection::rate_us_pressed() { menu::click(world()); }

void weapon_selection::show_total_coins() {
  if (total_coins_text) total_coins_text->set_text(std::to_string(world().settings().get_int(keys::total_coins)));
}

// Opens the message that ok_UpgradePanelForText() closes; until then update() drops swipes.
void weapon_selection::ON_UpgradePanelForText() { menu::show(UpgradePanelForText, true); }

void weapon_selection::reflect(eng::ClassBuilder<weapon_selection>& c) {
  c.field("guns", &weapon_selection::guns)
      .field("guns_upgrade", &weapon_selection::guns_upgrade)
      .field("total_weapons", &weapon_selection::total_weapons)
      .field("current_weapon", &weapon_selection::current_weapon)
      .static_field("is_weapon_selection", &weapon_selection::is_weapon_selection)
      .field("UpgradePanelForText", &weapon_selection::UpgradePanelForText)
      .field("loading_panel", &weapon_selection::loading_panel)
      .field("main_menu_panel", &weapon_selection::main_menu_panel)
      .field("level_sel_panel", &weapon_selection::level_sel_panel)
      .field("store_panel", &weapon_selection::store_panel)
      .field("not_enough_coinobj", &weapon_selection::not_enough_coinobj)
      .field("weapon_button", &weapon_selection::weapon_button)
      .field("upgrade_panel", &weapon_selection::upgrade_panel)
      .field("ads_obj", &weapon_selection::ads_obj)
      .field("firstPressPos", &weapon_selection::firstPressPos)
      .field("secondPressPos", &weapon_selection::secondPressPos)
      .field("currentSwipe", &weapon_selection::currentSwipe)
      .field("total_coins_text", &weapon_selection::total_coins_text)
      .op("next_weapon_btn_click", &weapon_selection::next_weapon_btn_click)
      .op("prev_weapon_btn_click", &weapon_selection::prev_weapon_btn_click)
      .op("next_weapon_btn_click_2", &weapon_selection::next_weapon_btn_click_2)
      .op("buy_weapon", &weapon_selection::buy_weapon)
      .op("next_pressed", &weapon_selection::next_pressed)
      .op("back_pressed", &weapon_selection::back_pressed)
      .op("upgrade_weapon", &weapon_selection::upgrade_weapon)
      .op("back_of_upgrade", &weapon_selection::back_of_upgrade)
      .op("open_store", &weapon_selection::open_store)
      .op("ok_UpgradePanelForText", &weapon_selection::ok_UpgradePanelForText)
      .op("rate_us_pressed", &weapon_selection::rate_us_pressed)
      .op("set_game_data_values", &weapon_selection::set_game_data_values)
      .op("show_total_coins", &weapon_selection::show_total_coins)
      .op("ON_UpgradePanelForText", &weapon_selection::ON_UpgradePanelForText)
      .op("Show_Banner", &weapon_selection::Show_Banner)
      .op("Hide_Banner", &weapon_selection::Hide_Banner)
      .op("activate_weapon", &weapon_selection::activate_weapon);
}

ENG_REGISTER(weapon_selection);
