// close.cpp
#include "ambient/close.h"

// Starts a coroutine on activation that waits `time` seconds, then deactivates the object.
void CLOSE::reflect(eng::ClassBuilder<CLOSE>& c) { c.field("time", &CLOSE::time); }

void CLOSE::on_enable() { start_coroutine(hide_later()); }

eng::Task CLOSE::hide_later() {
  co_await eng::wait_seconds(time);
  object()->set_active(false);
}

ENG_REGISTER(CLOSE);
