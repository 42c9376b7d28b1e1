// store_item_open.h - switches between the item pages of a store panel:
// entry `no` of items, items_button and (when not empty) items_upgrade shows,
// every other entry hides. Page 1 opens before the first frame.
#pragma once

#include <vector>

#include "platform/object.h"

class store_item_open : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> items{3}, items_upgrade{3}, items_button{3};

  void start() override { item_clicked(1); }
  void item_clicked(int no);

  static void reflect(eng::ClassBuilder<store_item_open>& c);
};
