// upgrade_text.h - the localized message shown after an upgrade.
//
// On the upgrade button: `text` is the message label (with a Localize
// component); on activation it is emptied, and Text() gives it the term
// Stringtext, which the localization shows in the current language.
#pragma once

#include <string>

#include "platform/ui.h"

class upgradeText : public eng::Behaviour {
 public:
  std::string Stringtext;
  eng::Ref<eng::Text> text;

  void on_enable() override;
  void Text();

  static void reflect(eng::ClassBuilder<upgradeText>& c);
};
