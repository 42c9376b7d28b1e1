// ad_label.h - hides its own object when the ad setting is 1 or less.
//
// For labels and markers that belong only to the "every kind of ad" setting.
// Checked on creation, before the first frame and on every activation.
#pragma once

#include "platform/object.h"

class AdLabel : public eng::Behaviour {
 public:
  void awake() override { check(); }
  void start() override { check(); }
  void on_enable() override { check(); }
  void check();

  static void reflect(eng::ClassBuilder<AdLabel>&) {}
};
