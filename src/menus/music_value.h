// music_value.h - the music level slider of the settings panel ("music_value").
#pragma once

#include "menus/volume_slider.h"

class music_value : public volume_slider {
 protected:
  const char* key() const override;
  float& level() const override;
};
