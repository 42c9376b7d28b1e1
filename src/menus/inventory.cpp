// inventory.cpp - the level bar and buying the next level.
#include "menus/inventory.h"

#include "menus/menu_common.h"
#include "menus/upgrade_text.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

namespace {
const eng::Name k_buy{"buy"};
const eng::Name k_set_prev_panel{"set_prev_panel"};
const eng::Name k_show_total_coins{"show_total_coins"};
const eng::Name k_ON_UpgradePanelForText{"ON_UpgradePanelForText"};
constexpr const char* k_screen = "Weapon_Selection";
constexpr const char* k_max_term = "max";

// The weapon screen: the object of that name at the top of the scene, or
// directly under a top-level canvas (UI panels live under one).
eng::SceneObject* weapon_screen(eng::World& w) {
  // All top-level objects are tried before their children, so a top-level match wins. Nothing
  // deeper than one level down is found.
  for (eng::SceneObject* root : w.roots())
    if (root->name() == k_screen) return root;
  for (eng::SceneObject* root : w.roots())
    for (eng::SceneObject* c : root->children())
      if (c->name() == k_screen) return c;
  return nullptr;
}
}  // namespace

void inventory::awake() {
  // Despite its name this is the settings key of the weapon's stat. It must exist before show_bar
  // or upgrade_pressed runs, as both read the level through it.
  weapon_name = keys::weapon_stat(weapon_number, inventory_name);
  menu::stored_int(world().settings(), weapon_name, initial_value);
}

void inventory::show_bar() {
  const int level = world().settings().get_int(weapon_name, initial_value);
  const bool finished = level >= final_value;
  // A final_value of 0 or less would make the division meaningless, so the bar is shown full.
  // Level 2 of 5 gives 0.4, and the added 0.5 rounds the label to "40 %".
  const float fill = final_value > 0 ? eng::clamp01(float(level) / float(final_value)) : 1.f;
  if (bar_image) bar_image->set_fill(fill);
  if (percentage) {
    auto* loc = world().system<eng::Localization>();
    percentage->set_text(finished ? (loc ? loc->translate(k_max_term) : std::string("MAX"))
                                  : std::to_string(static_cast<int>(fill * 100.f + 0.5f)) + " %");
  }
  menu::show(cost_obj, !finished);
  menu::show(max_obj, finished);
  if (!finished) {
    next_invent_no = level + 1;
    // Prices are indexed by the level being bought, not the present one: at level 2 the price is
    // entry 3. The list therefore needs an entry for final_value itself.
    const size_t i = static_cast<size_t>(next_invent_no);
    if (next_invent_no < 0 || i >= upgrade_prices.size()) {
      eng::log_warning("MENU", "{}: no price for level {}", weapon_name, next_invent_no);
      // With no price for the next level the button is hidden, while the bar and percentage above
      // are already up to date.
      menu::show(upgrade_btn, false);
      return;
    }
    if (upgrade_price_text) upgrade_price_text->set_text(std::to_string(upgrade_prices[i]));
  } else {
    menu::show(upgrade_btn, false);
    next_invent_no = level;
  }
}

void inventory::upgrade_pressed() {
  eng::Settings& s = world().settings();
  if (s.get_int(weapon_name, initial_value) >= final_value) return;  // nothing left to buy
  const int coins = s.get_int(keys::total_coins);
  // The price is read back from the label that show_bar filled, so the player pays the amount on
  // display. If no price can be read, nothing is bought.
  const std::optional<int> price = menu::price_of(upgrade_price_text ? upgrade_price_text->object() : nullptr);
  if (!price) return;
  eng::SceneObject* screen = weapon_screen(world());
  // Coins equal to the price are enough.
  if (coins < *price) {
    if (!not_enough_coinobj) return;
    menu::show(not_enough_coinobj, true);
    // The dialog is handed the weapon screen before that screen is hidden; `screen` may be null
    // here.
    world().send_message(not_enough_coinobj.get(), k_set_prev_panel, eng::Value(screen), false);
    if (screen) screen->set_active(false);
    menu::click(world());
    return;
  }
  {
    // The level and the coins change together, or not at all after a crash.
    eng::Settings::Group purchase(s);
    // next_invent_no was set by the last show_bar, together with the price label, so the two
    // belong to the same level. With 500 coins and a price of 200, 300 are left.
    s.set_int(weapon_name, next_invent_no);
    s.set_int(keys::total_coins, coins - *price);
  }
  // Must follow the purchase: it reads the new level and sets next_invent_no and the price for the
  // one after. Skipping it would leave the next press buying the same level again.
  show_bar();
  if (screen) {
    world().send_message(screen, k_show_total_coins, {}, false);
    world().send_message(screen, k_ON_UpgradePanelForText, {}, false);
  }
  if (upgrade_btn)
    if (auto* t = upgrade_btn->get_component<upgradeText>()) t->Text();
  menu::play_sound(world(), k_buy);
  menu::refresh_value_displays(world());
}

void inventory::reflect(eng::ClassBuilder<inventory>& c) {
  c.field("inventory_name", &inventory::inventory_name)
      .field("weapon_number", &inventory::weapon_number)
      .field("initial_value", &inventory::initial_value)
      .field("final_value", &inventory::final_value)
      .field("upgrade_prices", &inventory::upgrade_prices)
      .field("upgrade_price_text", &inventory::upgrade_price_text)
      .field("percentage", &inventory::percentage)
      .field("bar_image", &inventory::bar_image)
      .field("upgrade_btn", &inventory::upgrade_btn)
      .field("cost_obj", &inventory::cost_obj)
      .field("max_obj", &inventory::max_obj)
      .field("not_enough_coinobj", &inventory::not_enough_coinobj)
      .field("weapon_name", &inventory::weapon_name)
      .field("next_invent_no", &inventory::next_invent_no)
      .op("upgrade_pressed", &inventory::upgrade_pressed)
      .op("show_bar", &inventory::show_bar);
}

ENG_REGISTER(inventory);
