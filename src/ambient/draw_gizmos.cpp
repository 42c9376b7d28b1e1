// draw_gizmos.cpp
#include "ambient/draw_gizmos.h"

// Registers two fields for scene data and runs no logic.
void draw_gizmos::reflect(eng::ClassBuilder<draw_gizmos>& c) {
  c.field("color", &draw_gizmos::color).field("radius", &draw_gizmos::radius);
}

ENG_REGISTER(draw_gizmos);
