// menu_fixture.cpp
#include "menu_fixture.h"

namespace menutest {
void sound_counter::reflect(eng::ClassBuilder<sound_counter>& c) {
  // Methods are bound by name here, so a renamed string would leave its counter unreached.
  c.op("Click", &sound_counter::Click).op("LOCKED_Click", &sound_counter::LOCKED_Click).op("buy", &sound_counter::buy);
}
ENG_REGISTER(sound_counter);
}  // namespace menutest
