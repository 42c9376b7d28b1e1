// sky_box_rotation.h - turns the scene's sky slowly about the vertical axis.
//
// Before the first frame it draws a speed uniformly from -3.5 to 3.5 degrees
// per second; every frame the sky material's "_Rotation" becomes time x speed
// (scaled game time). The sky is asked for every frame, so a sky picked later
// by the level (env_start_meta) turns as well.
#pragma once

#include "platform/object.h"

class sky_box_rotation : public eng::Behaviour {
 public:
  static constexpr float kMinSpeed = -3.5f, kMaxSpeed = 3.5f;
  float speed = 0;  // degrees per second, drawn at start
  void start() override;
  void update() override;
  static void reflect(eng::ClassBuilder<sky_box_rotation>& c);
};
