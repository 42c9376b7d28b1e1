// open_adv_games.h - a button that opens the store page of a named game.
//
// open_link(pkg_id): the Android store page of the identifier (the Apple
// store page of that number on an Apple phone, which this build never is).
#pragma once

#include <string>

#include "platform/object.h"

class open_adv_games : public eng::Behaviour {
 public:
  void open_link(std::string pkg_id);
  static void reflect(eng::ClassBuilder<open_adv_games>& c);
};
