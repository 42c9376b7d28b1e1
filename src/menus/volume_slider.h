// volume_slider.h - what the music and the sound level sliders share.
//
// A slider shows its stored level (written as 0.5 when missing) and puts it
// into the shared audio level; a change by the player is clamped to 0..1,
// stored, and shown again.
#pragma once

#include "platform/ui.h"

namespace menu {

void show_stored_volume(eng::World& w, eng::Slider* slider, const char* key, float& level);
void store_slider_volume(eng::World& w, eng::Slider* slider, const char* key, float& level);

}  // namespace menu
