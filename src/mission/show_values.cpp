// show_values.cpp
#include "mission/show_values.h"

#include <string>

#include "mission/mission_rules.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

// Puts one stored number, chosen by `type`, into a text label. show() calls read_counts() to
// reload every count from the settings, picks one and writes it as plain digits, so the label
// follows the stored values only when show() runs.
void show_values::awake() {
  read_counts();
  show();
}

void show_values::read_counts() {
  eng::Settings& s = world().settings();
  coins_count = s.get_int(keys::total_coins);
  medic = s.get_int(keys::medic_pack_count);
  airstrike = s.get_int(keys::air_strike_count);
  rocket = s.get_int(keys::rocket_count);
  // The star total is worked out from three stored strings, unlike the other counts, which are
  // stored as integers.
  total_str =
      mission_rules::total_stars(s.get_string(keys::stars_value1), s.get_string(keys::stars_value2),
                                 s.get_string(keys::stars_value3));
}

void show_values::show() {
  read_counts();
  int value = 0;
  switch (type) {
    case 0:
      value = coins_count;
      break;
    case 1:
      value = total_str;
      break;
    case 2:
      value = medic;
      break;
    case 3:
      value = airstrike;
      break;
    case 4:
      value = rocket;
      break;
    // Returning here skips the write below, which would otherwise put 0 in the label.
    default:
      eng::log_debug("select your type");
      return;
  }
  if (eng::Text* t = text.get()) t->set_text(std::to_string(value));
}

// The count fields are overwritten by each show(), so setting them does not change the label.
void show_values::reflect(eng::ClassBuilder<show_values>& c) {
  c.field("type", &show_values::type)
      .field("text", &show_values::text)
      .field("coins_count", &show_values::coins_count)
      .field("medic", &show_values::medic)
      .field("airstrike", &show_values::airstrike)
      .field("rocket", &show_values::rocket)
      .field("total_str", &show_values::total_str)
      .op("show", &show_values::show);
}

ENG_REGISTER(show_values);
