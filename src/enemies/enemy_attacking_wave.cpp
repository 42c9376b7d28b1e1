// enemy_attacking_wave.cpp
#include "enemies/enemy_attacking_wave.h"

// Supplies the tag under which post_shooter looks for this soldier's route.
eng::Name enemy_attacking_wave::post_container_tag() const {
  static const eng::Name tag{"dest_pos"};
  return tag;
}

ENG_REGISTER_BASE(enemy_attacking_wave, post_shooter);
