// guns.cpp
#include "menus/guns.h"

#include "menus/menu_common.h"
#include "startup/stored_keys.h"

// Prepares a weapon's ownership record on creation and shows the matching half of its page on
// activation. Both steps build the settings key from this_weapon_no, so that number must be set
// beforehand.
void guns::awake() {
  weapon_string = std::to_string(this_weapon_no);
  eng::Settings& s = world().settings();
  const std::string key = keys::weapons_unlocked(this_weapon_no);
  if (!s.has_key(key)) s.set_int(key, 0);
  // Written on every creation, so a stored 0 for weapon 1 is overwritten.
  if (this_weapon_no == 1) s.set_int(key, 1);
}

void guns::on_enable() {
  const bool owned = world().settings().get_int(keys::weapons_unlocked(this_weapon_no)) == 1;
  menu::show(locked_obj, !owned);
  menu::show(unlocked_obj, owned);
}

void guns::reflect(eng::ClassBuilder<guns>& c) {
  c.field("this_weapon_no", &guns::this_weapon_no)
      .field("locked_obj", &guns::locked_obj)
      .field("unlocked_obj", &guns::unlocked_obj)
      .field("weapon_string", &guns::weapon_string)
      .field("max_upgrade_limit", &guns::max_upgrade_limit);
}

ENG_REGISTER(guns);
