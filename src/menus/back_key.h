// back_key.h - the phone's back key (Escape on a desktop keyboard).
//
// Presses, as a finger would, the first button of `buttons` that is shown and
// can be pressed: a scene lists its dialogs' close buttons first and its
// pause or exit button last, so the key backs out of whatever is open.
// Nothing happens when none of them is shown. It reads the key every frame,
// also while the game is paused (time scale 0).
#pragma once

#include <vector>

#include "platform/object.h"

class back_key : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> buttons;  // in order of precedence

  void update() override;
  // Presses the first shown, interactable button of the list; false when none is.
  bool press();

  static void reflect(eng::ClassBuilder<back_key>& c);
};
