// texture_no.h - passes a texture number on to another object.
#pragma once

#include "platform/world.h"

class texture_no : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> obj;
  void texture_is(int no);
  static void reflect(eng::ClassBuilder<texture_no>& c);
};
