// show_random_texts.h - a loading tip: one of `texts`, picked at random
// before the first frame, shown on the Text of its own object.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class show_random_texts : public eng::Behaviour {
 public:
  std::vector<std::string> texts;
  int random_number = 0;

  void start() override;

  static void reflect(eng::ClassBuilder<show_random_texts>& c);
};
