// timer_counter.h - a countdown label with a draining ring or bar.
//
// On activation it counts total_time seconds down in real (unscaled) time:
// the fill image drains from 1 to 0 and the label shows the whole seconds
// left (modulo 60). At zero the object hides itself, ready to count again.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

class timer_counter : public eng::Behaviour {
 public:
  float total_time = 5;
  eng::Ref<eng::Image> fill;
  eng::Ref<eng::Text> label;

  void on_enable() override;
  void update() override;

  static void reflect(eng::ClassBuilder<timer_counter>& c);

 private:
  float maximum_ = 0;
  double end_ = 0;
  bool running_ = false;
};
