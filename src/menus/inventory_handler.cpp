// inventory_handler.cpp
#include "menus/inventory_handler.h"

#include "menus/inventory.h"
#include "menus/menu_common.h"

// Switches an upgrade page between its statistic tabs. start and ChangeInventory both go through
// select, which shows one tray and one button, has the inventory rows redraw themselves and tints
// the tab images; the hint comes back on activation and goes in ChangeInventory.
void InventoryHandler::on_enable() { menu::show(hint, true); }

void InventoryHandler::start() {
  select(1);
  once_tut = true;
}

void InventoryHandler::ChangeInventory(int index) {
  select(index);
  menu::show(hint, false);
}

void InventoryHandler::select(int index) {
  menu::show_only(coinsTrays, index);
  menu::show_only(upgradeButtons, index);
  // A statistic at its last level keeps its upgrade button hidden.
  std::vector<inventory*> rows;
  // The rows refresh after show_only: it may just have shown the button that a finished row's
  // show_bar has to hide.
  object()->get_components_in_children(rows, true);
  for (inventory* row : rows) row->show_bar();
  for (size_t i = 0; i < fillImages.size(); ++i)
    if (eng::Image* img = fillImages[i].get())
      img->color = static_cast<int>(i) == index ? eng::Color{1, 1, 1, 1} : eng::Color{0.5f, 0.5f, 0.5f, 1};
}

void InventoryHandler::reflect(eng::ClassBuilder<InventoryHandler>& c) {
  c.field("upgradeButtons", &InventoryHandler::upgradeButtons)
      .field("coinsTrays", &InventoryHandler::coinsTrays)
      .field("fillImages", &InventoryHandler::fillImages)
      .field("hint", &InventoryHandler::hint)
      .field("once_tut", &InventoryHandler::once_tut)
      .op("ChangeInventory", &InventoryHandler::ChangeInventory);
}

ENG_REGISTER(InventoryHandler);
