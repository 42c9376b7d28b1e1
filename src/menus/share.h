// share.h - the share button: hands the game's store link to the phone's
// share sheet (on the desktop, the clipboard and the log).
#pragma once

#include <string>

#include "platform/object.h"

class Share : public eng::Behaviour {
 public:
  std::string title, content;  // kept in the scene; the share text is fixed

  static constexpr const char* kTitle = "Sniper Strike";
  static constexpr const char* kSubject = "Real awesome game";
  static constexpr const char* kText = "Try this game as a challenge ";

  // Shares kTitle, kSubject and kText followed by the rate-us link.
  void share_game();

  static void reflect(eng::ClassBuilder<Share>& c);
};
