// equip_weapon_buttons.h - equip / equipped / play on a weapon page.
//
// Beside the page's guns. The equipped weapon's page shows "equipped" and
// play; any other page shows equip. Refreshed before the first frame, on
// every activation and after equipping.
#pragma once

#include "platform/object.h"

class equip_weapon_buttons : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> equip_btn_obj, equiped_btn_obj, play_button;
  int my_weapon_no = -1;
  int weapon_no = 0;  // the equipped weapon as last seen

  void start() override { refresh(); }
  void on_enable() override { refresh(); }
  void btn_equip();
  void refresh();

  static void reflect(eng::ClassBuilder<equip_weapon_buttons>& c);
};
