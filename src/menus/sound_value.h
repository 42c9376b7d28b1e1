// sound_value.h - the effects and voices level slider of the settings panel ("sound_value").
#pragma once

#include "menus/volume_slider.h"

class sound_value : public volume_slider {
 protected:
  const char* key() const override;
  float& level() const override;
};
