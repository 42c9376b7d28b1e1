// lookat.cpp
#include "ambient/lookat.h"

// Aims its object once at a tagged object's position; without one the rotation stays as it is.
void lookat::start() {
  static const eng::Name k_look{"look"};
  if (eng::SceneObject* t = world().find_with_tag(k_look)) object()->look_at(t->position());
}

ENG_REGISTER(lookat);
