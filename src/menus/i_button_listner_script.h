// i_button_listner_script.h - the info button: each press slides the privacy
// button out or back, through the flags "move_out" / "move_back" of its
// Animator.
#pragma once

#include "platform/object.h"

class i_button_listner_script : public eng::Behaviour {
 public:
  eng::Ref<eng::SceneObject> privacy_policy_button;
  bool alter = true;

  void i_button_listner();

  static void reflect(eng::ClassBuilder<i_button_listner_script>& c);
};
