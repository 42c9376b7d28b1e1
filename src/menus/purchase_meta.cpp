// purchase_meta.cpp
#include "menus/purchase_meta.h"

#include <string>

// Writes the price into the optional label as bare digits, a form menu::parse_price can read back
// for non-negative prices.
void purchase_meta::start() {
  if (text_label) text_label->set_text(std::to_string(price));
}

void purchase_meta::reflect(eng::ClassBuilder<purchase_meta>& c) {
  c.field("price", &purchase_meta::price)
      .field("number_of_items", &purchase_meta::number_of_items)
      .field("text_label", &purchase_meta::text_label);
}

ENG_REGISTER(purchase_meta);
