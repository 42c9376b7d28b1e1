// health_bar_controller.cpp
#include "enemies/health_bar_controller.h"

// Scales and shifts the foreground by health out of 100, clamped: 40 gives width 0.4 at x -0.9.
void health_bar_controller::change_health(int health_value) {
  eng::SceneObject* fg = fg_object.get();
  if (!fg) return;
  float f = eng::clamp01(static_cast<float>(health_value) / 100.f);
  fg->set_local_scale(eng::Vec3(f, 1, 1));
  fg->set_local_position(eng::Vec3(-1.5f * (1 - f), 0, 0));
}

ENG_REGISTER(health_bar_controller);
