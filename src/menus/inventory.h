// inventory.h - one upgradable statistic of one weapon: level bar, price of
// the next level and its upgrade button.
//
// The level lives in the stored "weapon_" + weapon_number + "_" +
// inventory_name (initial_value when missing). The bar fills by level out of
// final_value (full at the last level) and the percentage says so; below
// final_value the price label shows upgrade_prices[level + 1]. At
// final_value the statistic is finished: the upgrade button and the price
// (cost_obj) hide, max_obj shows and the percentage reads the term "max".
// An upgrade takes the price in the label from the coins, or opens the
// not-enough-coins panel (when set).
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

class inventory : public eng::Behaviour {
 public:
  std::string inventory_name;
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  std::vector<int> upgrade_prices;  // price of reaching level k at index k
  eng::Ref<eng::Text> upgrade_price_text, percentage;
  eng::Ref<eng::Image> bar_image;
  eng::Ref<eng::SceneObject> upgrade_btn;
  eng::Ref<eng::SceneObject> cost_obj, max_obj;  // optional: the price, and MAX in its place
  eng::Ref<eng::SceneObject> not_enough_coinobj;
  std::string weapon_name;  // the stored key
  int next_invent_no = 0;

  void awake() override;
  void on_enable() override { show_bar(); }
  void upgrade_pressed();
  void show_bar();

  static void reflect(eng::ClassBuilder<inventory>& c);
};
