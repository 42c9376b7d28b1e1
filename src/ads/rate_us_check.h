// rate_us_check.h - the rate-us button that becomes a more-games button.
//
// On a button. Before its first frame and on every activation it makes
// call_listner its button's only click handler and, for a player who
// declined to rate the game (stored "yes_no_rate_us" = 0), shows the
// more-games picture in `icon`. A press opens the link table's
// more_games_link for such a player and rate_us_link for everyone else.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

class rate_us_check : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> icon;
  eng::Sprite rate_us;
  eng::Sprite more_Games;
  eng::Ref<eng::Text> text;  // found among its children

  void start() override { Do_Rate_Us_Things(); }
  void on_enable() override { Do_Rate_Us_Things(); }
  void Do_Rate_Us_Things();
  void call_listner();

  static void reflect(eng::ClassBuilder<rate_us_check>& c);
};
