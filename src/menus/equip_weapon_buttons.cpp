// equip_weapon_buttons.cpp
#include "menus/equip_weapon_buttons.h"

#include "menus/guns.h"
#include "menus/menu_common.h"
#include "menus/weapon_selection.h"
#include "weapons/game_data.h"

namespace {
const eng::Name k_set_game_data_values{"set_game_data_values"};
}  // namespace

void equip_weapon_buttons::refresh() {
  // The page's number comes from the guns component beside this one; without it the number already
  // held stays in use.
  if (auto* g = get_component<guns>()) my_weapon_no = g->this_weapon_no;
  game_data* d = game_data::Instance();
  // Missing game data counts as 0, which the next step turns into weapon 1: page 1 then shows
  // "equipped" and play, page 3 shows equip.
  weapon_no = d ? d->get_ist_weapon_no() : 0;
  // A weapon never chosen is weapon 1, as the weapon screen shows it.
  const int equipped = weapon_no == 0 ? 1 : weapon_no;
  const bool is_equipped = my_weapon_no == equipped;
  menu::show(equiped_btn_obj, is_equipped);
  menu::show(play_button, is_equipped);
  menu::show(equip_btn_obj, !is_equipped);
}

void equip_weapon_buttons::btn_equip() {
  // With no weapon screen above this object no message goes out, but the buttons are still
  // refreshed.
  if (auto* screen = object()->get_component_in_parent<weapon_selection>())
    world().send_message(screen->object(), k_set_game_data_values);
  // Comes after the message, so that the equipped number is read again once the screen has been
  // told.
  refresh();
  menu::click(world());
}

void equip_weapon_buttons::reflect(eng::ClassBuilder<equip_weapon_buttons>& c) {
  c.field("equip_btn_obj", &equip_weapon_buttons::equip_btn_obj)
      .field("equiped_btn_obj", &equip_weapon_buttons::equiped_btn_obj)
      .field("play_button", &equip_weapon_buttons::play_button)
      .field("my_weapon_no", &equip_weapon_buttons::my_weapon_no)
      .field("weapon_no", &equip_weapon_buttons::weapon_no)
      .op("btn_equip", &equip_weapon_buttons::btn_equip)
      .op("refresh", &equip_weapon_buttons::refresh);
}

ENG_REGISTER(equip_weapon_buttons);
