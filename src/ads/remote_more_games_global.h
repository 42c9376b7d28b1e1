// remote_more_games_global.h - remote_more_games for the global server's accounts.
#pragma once

#include "ads/remote_more_games.h"

class remote_more_games_global : public remote_more_games {
 public:
  static void reflect(eng::ClassBuilder<remote_more_games_global>&) {}

 protected:
  bool serves_global() const override { return true; }
};
