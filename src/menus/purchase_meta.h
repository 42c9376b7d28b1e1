// purchase_meta.h - a pack button's price in coins and the items it holds.
// Before its first frame the price shows on text_label (when set).
#pragma once

#include "platform/ui.h"

class purchase_meta : public eng::Behaviour {
 public:
  int price = 0;
  int number_of_items = 0;
  eng::Ref<eng::Text> text_label;

  void start() override;

  static void reflect(eng::ClassBuilder<purchase_meta>& c);
};
