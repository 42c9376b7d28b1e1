// show_values.h - a label showing one stored count: coins, stars, items.
//
// `type` picks what it shows: 0 the stored coins ("total_coins"), 1 the
// total stars of the three star strings, 2 medic kits ("medic_pack_count"),
// 3 air strikes ("air_strike_count"), 4 rockets ("rocket_count"). Any other
// type logs "select your type" and leaves the label alone. The label is
// refreshed on creation, before the first frame and on every activation;
// screens that change a stored value call show() on every display.
// (In scene data the field is set as "fields": {"type": N}.)
#pragma once

#include "platform/object.h"

namespace eng {
class Text;
}

class show_values : public eng::Behaviour {
 public:
  int type = 0;
  eng::Ref<eng::Text> text;
  // The counts as last read.
  int coins_count = 0, medic = 0, airstrike = 0, rocket = 0, total_str = 0;

  void awake() override;
  void start() override { show(); }
  void on_enable() override { show(); }
  void show();

  static void reflect(eng::ClassBuilder<show_values>& c);

 private:
  void read_counts();
};
