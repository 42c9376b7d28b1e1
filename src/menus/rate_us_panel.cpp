// rate_us_panel.cpp
#include "menus/rate_us_panel.h"

#include "menus/links.h"
#include "menus/menu_common.h"
#include "platform/http.h"
#include "startup/stored_keys.h"

// Swaps the panel with the main menu and carries out its buttons: opening hides mainmenuPanel, and
// rate_us_pressed shows it again.
void rate_us_panel::on_enable() {
  if (menu::showing(mainmenuPanel)) menu::show(mainmenuPanel, false);
}

void rate_us_panel::rate_us_pressed() {
  menu::click(world());
  object()->set_active(false);
  menu::show(mainmenuPanel, true);
}

void rate_us_panel::rate_us_ingame_pressed() {
  menu::click(world());
  // With no http system or an empty link no page opens, but the press is still stored and the
  // panel still closes.
  if (auto* web = world().system<eng::Http>(); web && !links::rate_us_link.empty())
    web->open_url(links::rate_us_link);
  // Records that the button was pressed, not that a rating was given.
  world().settings().set_int(keys::rate_us_pressed, 1);
  object()->set_active(false);
}

void rate_us_panel::close_ingame_pressed() {
  menu::click(world());
  object()->set_active(false);
}

void rate_us_panel::close_main_menu_pressed() {
  menu::click(world());
  // The panel stays active; only the quit is requested.
  world().request_quit();
}

void rate_us_panel::reflect(eng::ClassBuilder<rate_us_panel>& c) {
  c.field("mainmenuPanel", &rate_us_panel::mainmenuPanel)
      .op("rate_us_pressed", &rate_us_panel::rate_us_pressed)
      .op("rate_us_ingame_pressed", &rate_us_panel::rate_us_ingame_pressed)
      .op("close_ingame_pressed", &rate_us_panel::close_ingame_pressed)
      .op("close_main_menu_pressed", &rate_us_panel::close_main_menu_pressed);
}

ENG_REGISTER(rate_us_panel);
