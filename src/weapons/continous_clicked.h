// continous_clicked.h - the hold-to-fire button.
//
// Beside a Button on the HUD: every frame the button is held down it asks the
// player's FPSInputController to shoot. The gun's fire gate decides whether a
// shot actually leaves (a bolt-action rifle fires once, then only when ready).
#pragma once

#include "platform/ui.h"

class FPSInputController;

class continous_clicked : public eng::Behaviour {
 public:
  eng::Ref<FPSInputController> input_controller_script;
  eng::Ref<eng::Button> button;  // the one on this object if not set

  void start() override;
  void update() override;

  static void reflect(eng::ClassBuilder<continous_clicked>& c);
};
