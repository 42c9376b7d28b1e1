// sprite_switch.cpp
#include "menus/sprite_switch.h"

#include "menus/menu_common.h"
#include "startup/stored_keys.h"

// Shows a toggle's tick or cross from a stored string: start picks the key by is_music, while the
// two swap operations pass a fixed key to the same show_state.
void sprite_switch::start() {
  image_com = get_component<eng::Image>();
  show_state(is_music ? keys::Music : keys::Sound);
}

// Both swaps only read the setting, so its new value must be stored before they are called.
void sprite_switch::sprite_swap() { show_state(keys::Music); }
void sprite_switch::sprite_swap2() { show_state(keys::Sound); }

void sprite_switch::show_state(const char* key) {
  // The match is exact: "Yes" would count as not muted.
  const bool muted = world().settings().get_string(key) == "yes";
  menu::show(Tick, !muted);
  menu::show(cross, muted);
}

void sprite_switch::reflect(eng::ClassBuilder<sprite_switch>& c) {
  c.field("is_music", &sprite_switch::is_music)
      .field("Tick", &sprite_switch::Tick)
      .field("cross", &sprite_switch::cross)
      .field("image_com", &sprite_switch::image_com)
      .op("sprite_swap", &sprite_switch::sprite_swap)
      .op("sprite_swap2", &sprite_switch::sprite_swap2);
}

ENG_REGISTER(sprite_switch);
