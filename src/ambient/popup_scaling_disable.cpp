// popup_scaling_disable.cpp
#include "ambient/popup_scaling_disable.h"

// Replaces two hooks of the base pop, splitting the reveal from the end and moving the sound's end
// effect. Between the reveal and the end show_next_once() is called every frame, and its own guard
// ignores the repeats.
bool popup_scaling_disable::reveal_and_check_done() {
  if (incrementStep >= kShowAt) show_next_once();
  return incrementStep >= 1;
}

void popup_scaling_disable::mark_sound_end() {
  place_end_effect({instantiate_x_pos, instantiate_y_pos, instantiate_z_pos});
}

void popup_scaling_disable::reflect(eng::ClassBuilder<popup_scaling_disable>& c) {
  c.field("instantiate_x_pos", &popup_scaling_disable::instantiate_x_pos)
      .field("instantiate_y_pos", &popup_scaling_disable::instantiate_y_pos);
}

ENG_REGISTER_BASE(popup_scaling_disable, popup_scaling);
