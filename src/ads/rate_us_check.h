// rate_us_check.h - the rate-us button that becomes a more-games button.
//
// On a button. Before its first frame and on every activation it makes
// call_listner its button's only click handler and, for a player who
// declined to rate the game (stored "yes_no_rate_us" = 0), shows the
// more-games picture in `icon` (and its label the term more_games_term,
// when one is set, so the button reads as what it does). A press plays the
// button click and opens the link table's more_games_link for such a player;
// everyone else gets rate_us_link, which counts as rated ("rate_us_pressed"
// = 1, as every other rate button), so the results stop asking.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class rate_us_check : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> icon;
  eng::Sprite rate_us;
  eng::Sprite more_Games;
  eng::Ref<eng::Text> text;  // found among its children
  std::string more_games_term;  // the label's term for a player who declined; empty: left alone

  void start() override { Do_Rate_Us_Things(); }
  void on_enable() override { Do_Rate_Us_Things(); }
  void Do_Rate_Us_Things();
  void call_listner();

  static void reflect(eng::ClassBuilder<rate_us_check>& c);
};
