// fill_circle.h - a ring or bar that fills over a set time (a countdown dial).
//
// Before the first frame `buttonToLoad` becomes a filled image with fill 0,
// `originalTime` takes the configured `timeToLoad` (5 s by default) and
// `timeToLoad` restarts at 0 as the elapsed time. Every frame the frame time
// (scaled) is added and the fill becomes timeToLoad / originalTime, until
// timeToLoad exceeds originalTime. A time of 0 or less fills at once.
#pragma once

#include "platform/ui.h"

class fill_circle : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> buttonToLoad;
  float timeToLoad = 5;
  float originalTime = 0;
  bool canRun = false;
  void start() override;
  void update() override;
  static void reflect(eng::ClassBuilder<fill_circle>& c);
};
