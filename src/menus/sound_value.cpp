// sound_value.cpp
#include "menus/sound_value.h"

#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

// Supplies volume_slider with the stored key and a writable reference to GameManager1's static
// sound volume.
const char* sound_value::key() const { return keys::sound_value; }
float& sound_value::level() const { return GameManager1::sound_volume; }

ENG_REGISTER_BASE(sound_value, volume_slider);
