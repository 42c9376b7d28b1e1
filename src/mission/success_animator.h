// success_animator.h - the success panel's entrance.
//
// On the success panel. Each time it opens it sets "Parent_active" on each
// of its animation controllers, hides the objects in `disable` (the HUD
// behind it), shows `level_obj` (the panel's badge) and plays its own audio
// source.
#pragma once

#include <vector>

#include "platform/object.h"

namespace eng {
class Animator;
}

class Success_animator : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::Animator>> anim;
  std::vector<eng::Ref<eng::SceneObject>> disable;
  eng::Ref<eng::SceneObject> level_obj;

  void on_enable() override;

  static void reflect(eng::ClassBuilder<Success_animator>& c);
};
