// upgrade_text.cpp
#include "menus/upgrade_text.h"

#include "platform/localization.h"

// Keeps the message label empty from activation until Text() is called, then fills it through the
// label's Localize component, or with the raw Stringtext when there is none.
void upgradeText::on_enable() {
  if (text) text->set_text("");
}

void upgradeText::Text() {
  if (!text) return;
  if (auto* loc = text->object()->get_component<eng::Localize>())
    loc->set_term(Stringtext);
  else
    text->set_text(Stringtext);
}

void upgradeText::reflect(eng::ClassBuilder<upgradeText>& c) {
  c.field("Stringtext", &upgradeText::Stringtext).field("text", &upgradeText::text).op("Text", &upgradeText::Text);
}

ENG_REGISTER(upgradeText);
