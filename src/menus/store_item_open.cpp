// store_item_open.cpp
#include "menus/store_item_open.h"

#include "menus/menu_common.h"

// Opens one page by passing the same index to three parallel lists. An index outside a list leaves
// all of that list's entries hidden.
void store_item_open::item_clicked(int no) {
  menu::show_only(items, no);
  menu::show_only(items_button, no);
  // Empty entries of items_upgrade are skipped by show_only.
  menu::show_only(items_upgrade, no);
}

void store_item_open::reflect(eng::ClassBuilder<store_item_open>& c) {
  c.field("items", &store_item_open::items)
      .field("items_upgrade", &store_item_open::items_upgrade)
      .field("items_button", &store_item_open::items_button)
      .op("item_clicked", &store_item_open::item_clicked);
}

ENG_REGISTER(store_item_open);
