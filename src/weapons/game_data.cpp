// game_data.cpp - reading the equipped weapon's levels from the stored settings.
#include "weapons/game_data.h"

#include "startup/stored_keys.h"

// Reads the equipped weapon's levels from the stored settings. The getters go through level_of,
// which looks up the equipped number on each call and builds that weapon's key, so they follow a
// weapon change at once. The cached fields do not: they hold their values until setvalues runs or
// other code writes them.
bool game_data::is_game_end = false;

int game_data::get_ist_weapon_no() {
  eng::Settings& s = world().settings();
  if (!s.has_key(keys::weapon_sel_1)) s.set_int(keys::weapon_sel_1, 0);
  return s.get_int(keys::weapon_sel_1);
}

// Changes the stored number only; call setvalues afterwards to bring the cached levels into line
// with the new weapon.
void game_data::set_ist_weapon_no(int weapon_number) {
  world().settings().set_int(keys::weapon_sel_1, weapon_number);
}

int game_data::level_of(const char* stat) {
  // A stored value of another type reads as the default too.
  return world().settings().get_int(keys::weapon_stat(get_ist_weapon_no(), stat), 1);
}

int game_data::get_ist_clipsize() { return level_of(keys::stat_clipsize); }
int game_data::get_ist_damage() { return level_of(keys::stat_damage); }
int game_data::get_ist_zoom() { return level_of(keys::stat_zoom); }
int game_data::get_ist_stability() { return level_of(keys::stat_stability); }

void game_data::setvalues() {
  ist_clip_size = get_ist_clipsize();
  ist_damage = get_ist_damage();
  zoom = get_ist_zoom();
  ist_stability = get_ist_stability();
}

void game_data::reflect(eng::ClassBuilder<game_data>& c) {
  c.field("ist_clip_size", &game_data::ist_clip_size)
      .field("ist_damage", &game_data::ist_damage)
      .field("zoom", &game_data::zoom)
      .field("ist_stability", &game_data::ist_stability)
      .static_field("is_game_end", &game_data::is_game_end)
      .op("get_ist_weapon_no", &game_data::get_ist_weapon_no)
      .op("set_ist_weapon_no", &game_data::set_ist_weapon_no)
      .op("setvalues", &game_data::setvalues);
}

ENG_REGISTER(game_data);
