// clip_size_controller.cpp - level pips, upgrade button and price of the clip-size row.
#include "weapons/clip_size_controller.h"

#include "platform/log.h"
#include "startup/stored_keys.h"

// Shows one weapon's stored clip-size level as lit pips, an upgrade button and a price. The
// settings key is built from weapon_name, so awake() must fill that in before the key is used.
// on_enable() then reads the level afresh at each activation, which picks up a level changed while
// the row was hidden.
std::string clip_size_controller::key() const {
  return "weapon_" + weapon_name + "_" + keys::stat_clipsize;
}

void clip_size_controller::awake() {
  weapon_name = std::to_string(weapon_number);
  eng::Settings& s = world().settings();
  // Writes only a missing key, so a level already bought is kept.
  if (!s.has_key(key())) s.set_int(key(), initial_value);
}

void clip_size_controller::on_enable() {
  const int level = world().settings().get_int(key());
  for (size_t i = 1; i < blips.size(); ++i)
    if (blips[i]) blips[i]->set_active(static_cast<int>(i) <= level);
  // With final_value 3, level 1 offers upgrade_prices[2] and level 2 offers upgrade_prices[3], so
  // the list needs four elements; level 3 offers nothing.
  if (level < final_value) {
    if (upgrade_btn) upgrade_btn->set_active(true);
    show_price(level + 1);
  } else {
    if (upgrade_btn) upgrade_btn->set_active(false);
    if (upgrade_price_text) upgrade_price_text->set_text("");
  }
}

void clip_size_controller::show_price(int level) {
  if (!upgrade_price_text) return;
  // Checked before the cast to size_t below, where a negative level would become a huge index.
  if (level < 0 || level >= static_cast<int>(upgrade_prices.size())) {
    // A stored level outside the price list (bad data or a short list): no price to show.
    eng::log_warning("WEAPONS", "{}: no upgrade price for clip-size level {} of weapon {}",
                     object()->name(), level, weapon_name);
    upgrade_price_text->set_text("");
    return;
  }
  upgrade_price_text->set_text(std::to_string(upgrade_prices[static_cast<size_t>(level)]));
}

void clip_size_controller::reflect(eng::ClassBuilder<clip_size_controller>& c) {
  c.field("weapon_number", &clip_size_controller::weapon_number)
      .field("initial_value", &clip_size_controller::initial_value)
      .field("final_value", &clip_size_controller::final_value)
      .field("upgrade_price_text", &clip_size_controller::upgrade_price_text)
      .field("upgrade_btn", &clip_size_controller::upgrade_btn)
      .field("blips", &clip_size_controller::blips)
      .field("upgrade_prices", &clip_size_controller::upgrade_prices)
      .field("weapon_name", &clip_size_controller::weapon_name);
}

ENG_REGISTER(clip_size_controller);
