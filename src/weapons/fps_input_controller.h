// fps_input_controller.h - the player's fire and zoom inputs.
//
// Sits on the player (tagged "Player") beside GunHanddle. The fire button
// calls shoot_pressed every frame it is held; the gun's fire gate sets the
// real rate. zoom_pressed toggles the equipped gun's zoom; the gun itself
// sends it upward when the dial is turned back below 5 %. While the mission is
// playing (HUD Mode 0) an optional zoom slider is watched: crossing 0.05 either
// way toggles the zoom and fades the screen (object tagged "fade").
#pragma once

#include "platform/ui.h"

class GunHanddle;
class InGameGUI;

class FPSInputController : public eng::Behaviour {
 public:
  eng::Ref<GunHanddle> gunHanddle;
  eng::Ref<eng::Slider> zoom_slider;
  eng::Ref<InGameGUI> gui_script;
  bool called = false;
  float TouchSensMult = 0.05f;
  int native_width = 1280, native_height = 800;
  float rx = 1, ry = 1;

  void awake() override;
  void start() override;
  void update() override;

  void shoot_pressed();
  void zoom_pressed();

  static void reflect(eng::ClassBuilder<FPSInputController>& c);
};
