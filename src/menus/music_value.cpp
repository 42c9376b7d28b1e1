// music_value.cpp
#include "menus/music_value.h"

#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

// Supplies volume_slider with the stored key and a writable reference to GameManager1's static
// music volume.
const char* music_value::key() const { return keys::music_value; }
float& music_value::level() const { return GameManager1::music_volume; }

ENG_REGISTER_BASE(music_value, volume_slider);
