// music_value.cpp
#include "menus/music_value.h"

#include "menus/volume_slider.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

void music_value::set_value() {
  menu::show_stored_volume(world(), sen_slider.get(), keys::music_value, GameManager1::music_volume);
}

void music_value::on_slider_change() {
  menu::store_slider_volume(world(), sen_slider.get(), keys::music_value, GameManager1::music_volume);
}

void music_value::reflect(eng::ClassBuilder<music_value>& c) {
  c.field("sen_slider", &music_value::sen_slider)
      .op("set_value", &music_value::set_value)
      .op("on_slider_change", &music_value::on_slider_change);
}

ENG_REGISTER(music_value);
