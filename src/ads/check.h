// check.h - keeps an animated object's animation running.
//
// Every frame while no cross-promotion interstitial is on screen, switches
// its animation controller back on if something switched it off.
#pragma once

#include "platform/object.h"

class check : public eng::Behaviour {
 public:
  void update() override;
  static void reflect(eng::ClassBuilder<check>&) {}
};
