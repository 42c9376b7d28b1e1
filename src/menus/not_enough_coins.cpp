// not_enough_coins.cpp
#include "menus/not_enough_coins.h"

#include "menus/menu_common.h"

void not_enough_coins::ok_pressed() {
  menu::show(prev_panel, true);
  // Used once: a later refusal from another screen names its own panel, and
  // one that names none must not reopen this one.
  prev_panel.reset();
  object()->set_active(false);
  menu::click(world());
}

void not_enough_coins::reflect(eng::ClassBuilder<not_enough_coins>& c) {
  c.field("prev_panel", &not_enough_coins::prev_panel)
      .op("set_prev_panel", &not_enough_coins::set_prev_panel)
      .op("ok_pressed", &not_enough_coins::ok_pressed);
}

ENG_REGISTER(not_enough_coins);
