// stat_bar.h - one statistic of one weapon on the weapon screen, from the
// weapon's own numbers.
//
// The bar shows what the weapon does now, at the level stored under
// "weapon_" + weapon_number + "_" + inventory_name (initial_value when
// missing; nothing is written), and the fainter reach bar what it does at
// final_value, both against the best any weapon of the screen reaches at its
// last level (every stat_bar of the scene with the same inventory_name, shown
// or not). The numbers are the gun's own (weapons/weapon_stats.h), for the
// weapon's kind flags (copied from its gun in the scene data):
//   damage      damage per hit (from mission 3 on)              linear
//   clipsize    bullets per load; the launcher's rockets         logarithmic
//   zoom        magnification at a full dial                     logarithmic
//   stability   the level itself (it acts on nothing else)       linear
// Bullets run from 1 to hundreds and magnification from 1 to about 19, so
// those two are compared on a logarithmic scale (log(1 + v) for bullets), or
// a rifle's bar would not show beside the machine gun's. value_text shows the
// number itself: "300", "4", "x2.3", "2/5".
#pragma once

#include <string>

#include "platform/ui.h"

class stat_bar : public eng::Behaviour {
 public:
  std::string inventory_name;
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  bool SemiAuto = false, InfinityAmmo = true, is_machine_gun = false, is_rocket_launcher = false;
  eng::Ref<eng::Image> bar_image, reach_image;
  eng::Ref<eng::Text> value_text;

  void on_enable() override { show(); }
  void show();

  // The weapon's number for this statistic at `level`.
  float value_at(int level) const;
  // Where `value` sits between nothing and `best`, 0..1, on this statistic's scale.
  float share(float value, float best) const;
  // The stored level.
  int level() const;

  static void reflect(eng::ClassBuilder<stat_bar>& c);
};
