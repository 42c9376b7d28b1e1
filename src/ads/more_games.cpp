// more_games.cpp
#include "ads/more_games.h"

// Steps through the promotion panels with one static position, hiding them all before showing the
// next.
int more_games::counter = 0;

void more_games::next() {
  for (auto& p : games_panels)
    if (p) p->set_active(false);
  if (games_panels.empty()) return;
  // Instances may have lists of different lengths: a counter of 5 restarts at 0 for three panels.
  if (counter < 0 || counter >= int(games_panels.size())) counter = 0;
  if (auto& p = games_panels[size_t(counter)]) p->set_active(true);
  ++counter;
}

void more_games::reflect(eng::ClassBuilder<more_games>& c) {
  c.field("games_panels", &more_games::games_panels)
      .static_field("counter", &more_games::counter)
      .op("next", &more_games::next);
}

ENG_REGISTER(more_games);
