// outline_store.h - restarts the rainbow highlight each time its item shows.
//
// On activation it removes the rainbow_plasma effect from its object and adds
// a fresh one with the same settings, so the shimmer starts again from the
// beginning. Without an effect on the object it does nothing.
#pragma once

#include "platform/object.h"

class outlineStore : public eng::Behaviour {
 public:
  void on_enable() override;
};
