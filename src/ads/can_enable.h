// can_enable.h - hides its own object when the ad setting is 0.
//
// For cross-promotion elements that the fewest-ads setting leaves out.
// Checked before the first frame and on every activation.
#pragma once

#include "platform/object.h"

class can_enable : public eng::Behaviour {
 public:
  void start() override { check(); }
  void on_enable() override { check(); }
  void check();

  static void reflect(eng::ClassBuilder<can_enable>&) {}
};
