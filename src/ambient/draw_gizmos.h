// draw_gizmos.h - marks a point for level designers.
//
// In a scene editor it would show a sphere of `radius` in `color` at its
// object; the running game draws nothing and does nothing with it. The
// fields are kept so scene files that carry them load.
#pragma once

#include "platform/object.h"

class draw_gizmos : public eng::Behaviour {
 public:
  eng::Color color = eng::Color::white();
  float radius = 0.4f;
  static void reflect(eng::ClassBuilder<draw_gizmos>& c);
};
