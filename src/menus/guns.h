// guns.h - one weapon page: its number and whether it is owned.
//
// On creation a missing "weapons_unlocked_" + n is stored as 0 (weapon 1 as
// 1: it is always owned). On every activation the owned page shows
// unlocked_obj (equip / play) and a locked one locked_obj (price and buy).
#pragma once

#include <string>

#include "platform/object.h"

class guns : public eng::Behaviour {
 public:
  int this_weapon_no = 1;
  eng::Ref<eng::SceneObject> locked_obj, unlocked_obj;
  std::string weapon_string;  // the number as text
  int max_upgrade_limit = 5;  // not used

  void awake() override;
  void on_enable() override;

  static void reflect(eng::ClassBuilder<guns>& c);
};
