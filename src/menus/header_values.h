// header_values.h - the highest unlocked level, shown on a header label.
#pragma once

#include "platform/ui.h"

class header_values : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> level_txt;

  void start() override;

  static void reflect(eng::ClassBuilder<header_values>& c);
};
