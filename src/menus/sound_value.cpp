// sound_value.cpp
#include "menus/sound_value.h"

#include "menus/volume_slider.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

void sound_value::set_value() {
  menu::show_stored_volume(world(), sen_slider.get(), keys::sound_value, GameManager1::sound_volume);
}

void sound_value::on_slider_change() {
  menu::store_slider_volume(world(), sen_slider.get(), keys::sound_value, GameManager1::sound_volume);
}

void sound_value::reflect(eng::ClassBuilder<sound_value>& c) {
  c.field("sen_slider", &sound_value::sen_slider)
      .op("set_value", &sound_value::set_value)
      .op("on_slider_change", &sound_value::on_slider_change);
}

ENG_REGISTER(sound_value);
