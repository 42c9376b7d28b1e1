// continous_clicked.cpp - fire while held.
#include "weapons/continous_clicked.h"

#include "platform/log.h"
#include "weapons/fps_input_controller.h"

namespace {
// Turns a held button into a shoot request on every frame. start() looks up the player's input
// controller once, and update() forwards to it through the stored reference.
const eng::Name k_Player{"Player"};
}

void continous_clicked::start() {
  if (!button) button = get_component<eng::Button>();
  eng::SceneObject* player = world().find_with_tag(k_Player);
  if (!player) {
    eng::log_debug("Player object is not found");
    return;
  }
  input_controller_script = player->get_component<FPSInputController>();
}

void continous_clicked::update() {
  // Tested first, so the message about a missing controller is logged only while the button is
  // held.
  if (!button || !button->is_pressed()) return;
  if (input_controller_script)
    input_controller_script->shoot_pressed();
  else
    eng::log_debug("FPSInputController is not found on player");
}

void continous_clicked::reflect(eng::ClassBuilder<continous_clicked>& c) {
  c.field("input_controller_script", &continous_clicked::input_controller_script)
      .field("button", &continous_clicked::button);
}

ENG_REGISTER(continous_clicked);
