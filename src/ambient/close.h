// close.h - hides its own object a set time after each activation.
#pragma once

#include "platform/world.h"

class CLOSE : public eng::Behaviour {
 public:
  float time = 0;  // seconds of scaled time
  void on_enable() override;
  static void reflect(eng::ClassBuilder<CLOSE>& c);

 private:
  eng::Task hide_later();
};
