// clip_size_controller.h - the clip-size upgrade row of one weapon on the weapon screen.
//
// On creation the row makes sure its key ("weapon_" + n + "_clipsize") exists
// (initial_value when missing). On every activation it lights the level pips
// (element i for level >= i; element 0 unused) and offers the next level:
// below final_value the upgrade button shows with the price of level L + 1;
// at final_value the button hides and the price is empty.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

class clip_size_controller : public eng::Behaviour {
 public:
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  eng::Ref<eng::Text> upgrade_price_text;
  eng::Ref<eng::SceneObject> upgrade_btn;
  std::vector<eng::Ref<eng::SceneObject>> blips;  // element 0 unused
  std::vector<int> upgrade_prices;                // price of level i at index i
  std::string weapon_name;                        // decimal text of weapon_number

  void awake() override;
  void on_enable() override;

  static void reflect(eng::ClassBuilder<clip_size_controller>& c);

 private:
  std::string key() const;
  void show_price(int level);
};
