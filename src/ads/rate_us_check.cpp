// rate_us_check.cpp - rate or more games, by the player's answer.
#include "ads/rate_us_check.h"

#include "ads/ad_helpers.h"
#include "platform/localization.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

namespace {
// Sets up one button for two purposes, chosen by the stored rate-us answer. Do_Rate_Us_Things
// wires the click and adjusts the look; call_listner reads the answer again at the press, so the
// link follows the setting at that moment, even if it has changed since the setup.
constexpr int k_declined = 0;
const eng::Name k_Click{"Click"};
const eng::Name k_MainCamera{"MainCamera"};
}

void rate_us_check::Do_Rate_Us_Things() {
  text = object()->get_component_in_children<eng::Text>(true);
  if (auto* button = get_component<eng::Button>()) {
    // Starts from an empty event because the setup runs on activation and again at start; adding
    // alone would make one press call the handler twice. Handlers set in the scene are dropped
    // too.
    button->on_click = eng::UiEvent();
    button->on_click.add(object(), "rate_us_check", "call_listner");
  }
  // The default of -1 keeps a player who has not answered apart from one who declined, stored as
  // 0.
  if (world().settings().get_int(keys::yes_no_rate_us, -1) != k_declined) return;
  if (icon) icon->sprite = more_Games;
  if (text && !more_games_term.empty())
    if (auto* term = text->object()->get_component<eng::Localize>()) term->set_term(more_games_term);
}

void rate_us_check::call_listner() {
  if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
    world().send_message(cam, k_Click, {}, false);
  bool declined = world().settings().get_int(keys::yes_no_rate_us, -1) == k_declined;
  // Stored only when the rating link is about to open; a press that leads to more games leaves the
  // flag as it was.
  if (!declined) world().settings().set_int(keys::rate_us_pressed, 1);
  ads::open_link(world(), ads::link(declined ? "more_games_link" : "rate_us_link"));
}

void rate_us_check::reflect(eng::ClassBuilder<rate_us_check>& c) {
  c.field("icon", &rate_us_check::icon)
      .field("rate_us", &rate_us_check::rate_us)
      .field("more_Games", &rate_us_check::more_Games)
      .field("text", &rate_us_check::text)
      .field("more_games_term", &rate_us_check::more_games_term)
      .op("Do_Rate_Us_Things", &rate_us_check::Do_Rate_Us_Things)
      .op("call_listner", &rate_us_check::call_listner);
}

ENG_REGISTER(rate_us_check);
