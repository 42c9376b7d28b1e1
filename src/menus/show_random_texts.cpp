// show_random_texts.cpp
#include "menus/show_random_texts.h"

#include "platform/localization.h"
#include "platform/random.h"
#include "platform/ui.h"

void show_random_texts::start() {
  auto* label = get_component<eng::Text>();
  if (!label || texts.empty()) return;
  random_number = eng::rng().range(0, static_cast<int>(texts.size()));
  // A tip may be a term of the language tables; a plain sentence shows as it is.
  const std::string& tip = texts[static_cast<size_t>(random_number)];
  auto* loc = world().system<eng::Localization>();
  label->set_text(loc && loc->has_term(tip) ? loc->translate(tip) : tip);
}

void show_random_texts::reflect(eng::ClassBuilder<show_random_texts>& c) {
  c.field("texts", &show_random_texts::texts)
      .field("random_number", &show_random_texts::random_number)
      .op("start", &show_random_texts::start);
}

ENG_REGISTER(show_random_texts);
