// test_enemy_script.h - a stand-in target for trying out weapons: it only
// reports that it was hit.
#pragma once

#include "platform/object.h"

class test_enemy_script : public eng::Behaviour {
 public:
  void damage(int amount);
  static void reflect(eng::ClassBuilder<test_enemy_script>& c);
};
