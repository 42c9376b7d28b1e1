// test.h - a label with the equipped weapon's zoom and two more-games buttons.
//
// Before its first frame its label shows the equipped weapon's zoom level
// times 10 followed by "X"; onlick_more_games opens the link table's
// more_games_link, open_more_games1 its more_games_link1.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

class test : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> label;  // its own label when not set

  void start() override;
  void onlick_more_games();
  void open_more_games1();

  static void reflect(eng::ClassBuilder<test>& c);
};
