// assaign_random_image.h - a different picture each time the image shows.
//
// On activation its own Image takes a sprite drawn uniformly from `Images`
// (an empty list, or no Image, leaves it as it is).
#pragma once

#include <vector>

#include "platform/ui.h"

class AssaignRandomImage : public eng::Behaviour {
 public:
  std::vector<eng::Sprite> Images;
  void on_enable() override;
  static void reflect(eng::ClassBuilder<AssaignRandomImage>& c);
};
