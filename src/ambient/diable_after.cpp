// diable_after.cpp
#include "ambient/diable_after.h"

// Schedules a call by name on activation; that name must match the op registered here, whose
// method deactivates the object.
void diable_after::reflect(eng::ClassBuilder<diable_after>& c) {
  c.field("disable_after", &diable_after::disable_after).op("disable", &diable_after::disable);
}

void diable_after::on_enable() {
  static const eng::Name k_disable{"disable"};
  invoke(k_disable, disable_after);
}

void diable_after::disable() { object()->set_active(false); }

ENG_REGISTER(diable_after);
