// header_values.cpp
#include "menus/header_values.h"

#include <string>

#include "startup/stored_keys.h"

// Writes the stored level number to the label once at start; later changes are not followed, and
// an unset label is skipped.
void header_values::start() {
  if (level_txt) level_txt->set_text(std::to_string(world().settings().get_int(keys::levels_unlocked)));
}

void header_values::reflect(eng::ClassBuilder<header_values>& c) {
  c.field("level_txt", &header_values::level_txt);
}

ENG_REGISTER(header_values);
