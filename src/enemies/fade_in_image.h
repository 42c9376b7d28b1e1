// fade_in_image.h - an image that fades in each time its object is shown:
// `incrementStep` runs from 0 to 1 over `duration` seconds of real time (the
// cut-in that uses it runs in slow motion) and is the image's opacity.
#pragma once

#include "platform/ui.h"
#include "platform/world.h"

class fade_in_image : public eng::Behaviour {
 public:
  float duration = 1.f;
  float incrementStep = 0;
  eng::Ref<eng::Graphic> image;  // the own object's image when not set

  void on_enable() override;
  void update() override;

  static void reflect(eng::ClassBuilder<fade_in_image>& c);

 private:
  void apply();
};
