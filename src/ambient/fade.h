// fade.h - the screen fade played when the scope comes up or goes down.
//
// On the object tagged "fade". `fade_in()` (sent by the gun and the input
// controller) cross-fades its AnimationPlayer to the clip `anim_name`.
#pragma once

#include <string>

#include "platform/object.h"

class fade : public eng::Behaviour {
 public:
  std::string anim_name;
  void fade_in();
  static void reflect(eng::ClassBuilder<fade>& c);
};
