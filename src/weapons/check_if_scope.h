// check_if_scope.h - a marker on scope objects; it does nothing each frame.
#pragma once

#include "platform/object.h"

class checkIfScope : public eng::Behaviour {
 public:
  static void reflect(eng::ClassBuilder<checkIfScope>&) {}
};
