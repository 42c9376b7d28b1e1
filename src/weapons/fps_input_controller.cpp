// fps_input_controller.cpp - fire and zoom requests to the weapon switcher.
#include "weapons/fps_input_controller.h"

#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/input.h"
#include "startup/stored_keys.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/gun_handdle.h"

namespace {
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_fade{"fade"};
const eng::Name k_fade_in{"fade_in"};
const eng::Name k_tutorial{"tutorial"};
const eng::Name k_hide_hand{"hide_hand"};
constexpr float k_slider_zoom_threshold = 0.05f;
constexpr int k_tut_zoom_step = 3;  // the tutorial step that points at the zoom
}  // namespace

void FPSInputController::awake() { gunHanddle = get_component<GunHanddle>(); }

void FPSInputController::start() {
  // A phone has no cursor to unlock; the desktop window never captures it.
  if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui))
    gui_script = hud->get_component<InGameGUI>();
  if (auto* in = world().system<eng::Input>()) {
    rx = float(in->screen_width()) / float(native_width);
    ry = float(in->screen_height()) / float(native_height);
  }
}

void FPSInputController::update() {
  if (gui_script && gui_script->Mode != 0) return;
  if (!zoom_slider) return;
  float v = zoom_slider->value;
  bool above = v >= k_slider_zoom_threshold;
  if ((above && !called) || (v <= k_slider_zoom_threshold && called)) {
    zoom_pressed();
    if (eng::SceneObject* fade = world().find_with_tag(k_fade)) world().send_message(fade, k_fade_in);
    called = above;
  }
}

void FPSInputController::shoot_pressed() {
  // The player's fire pauses while a golden bullet flies (a held button would
  // fire more of them) and stops once the mission is decided (a dead player
  // could still shoot until the failure panel shows).
  if (golden_effect_controller::is_golden_bullet || GameManager::game_over) return;
  if (gunHanddle) gunHanddle->Shoot();
}

void FPSInputController::zoom_pressed() {
  if (world().settings().get_int(keys::tut) == k_tut_zoom_step)
    if (eng::SceneObject* tut = world().find_with_tag(k_tutorial))
      world().send_message(tut, k_hide_hand);
  if (gunHanddle) gunHanddle->Zoom();
}

void FPSInputController::reflect(eng::ClassBuilder<FPSInputController>& c) {
  c.field("gunHanddle", &FPSInputController::gunHanddle)
      .field("zoom_slider", &FPSInputController::zoom_slider)
      .field("gui_script", &FPSInputController::gui_script)
      .field("called", &FPSInputController::called)
      .field("TouchSensMult", &FPSInputController::TouchSensMult)
      .field("native_width", &FPSInputController::native_width)
      .field("native_height", &FPSInputController::native_height)
      .field("rx", &FPSInputController::rx)
      .field("ry", &FPSInputController::ry)
      .op("shoot_pressed", &FPSInputController::shoot_pressed)
      .op("zoom_pressed", &FPSInputController::zoom_pressed);
}

ENG_REGISTER(FPSInputController);
