// not_enough_coins.cpp
#include "menus/not_enough_coins.h"

#include "menus/menu_common.h"

namespace {
const eng::Name k_set_prev_panel{"set_prev_panel"};
}  // namespace

void not_enough_coins::ok_pressed() {
  menu::show(prev_panel, true);
  // Used once: a later refusal from another screen names its own panel, and
  // one that names none must not reopen this one.
  prev_panel.reset();
  object()->set_active(false);
  menu::click(world());
}

void not_enough_coins::store_pressed() {
  if (!store_panel) {
    ok_pressed();
    return;
  }
  // Shown first (a hidden store takes no messages); after a refusal from
  // another screen the store's BACK returns to that screen.
  menu::show(store_panel, true);
  if (prev_panel && prev_panel.get() != store_panel.get())
    world().send_message(store_panel.get(), k_set_prev_panel, eng::Value(prev_panel.get()), false);
  prev_panel.reset();
  object()->set_active(false);
  menu::click(world());
}

void not_enough_coins::reflect(eng::ClassBuilder<not_enough_coins>& c) {
  c.field("prev_panel", &not_enough_coins::prev_panel)
      .op("set_prev_panel", &not_enough_coins::set_prev_panel)
      .field("store_panel", &not_enough_coins::store_panel)
      .op("ok_pressed", &not_enough_coins::ok_pressed)
      .op("store_pressed", &not_enough_coins::store_pressed);
}

ENG_REGISTER(not_enough_coins);
