// more_games.h - shows the next of its promotion panels each time.
//
// On activation, and once more before its first frame, it hides every panel
// of games_panels and shows the next one (a counter shared by every
// instance, wrapping to 0).
#pragma once

#include <vector>

#include "platform/object.h"

class more_games : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> games_panels;
  static int counter;

  void on_enable() override { next(); }
  void start() override { next(); }
  void next();

  static void reflect(eng::ClassBuilder<more_games>& c);
};
