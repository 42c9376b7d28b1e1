// ui_internal.h - layout maths shared by the UI files (not for game code).
#pragma once

#include <algorithm>

#include "platform/ui.h"

namespace eng::ui_detail {

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // False when the map squashes everything (a zero scale).
  bool inverse(Affine& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float id = 1.f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  static Affine translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine rotate_deg(float deg) {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

// Where a UI object sits: `rect` in its own local units (the pivot is the
// origin) and `to_screen` from local units to screen pixels.
struct Placement {
  Rect rect;
  Affine to_screen;
  const Canvas* canvas = nullptr;
  float scale = 1;  // pixels per canvas unit
};

// The placement of the canvas object itself.
Placement canvas_placement(const Canvas& cv, int screen_w, int screen_h);
// The placement of `o` inside a parent placed at `parent`.
Placement child_placement(const SceneObject& o, const Placement& parent);
// The placement of any object under a canvas (walks up); false when it has
// no active canvas above it.
bool find_placement(const SceneObject* o, int screen_w, int screen_h, Placement& out);
void corners(const Placement& p, Vec2 out[4]);
bool contains(const Placement& p, Vec2 screen_pos);

// The root canvases of the world (active, not under another canvas), in
// draw order.
void root_canvases(World& w, std::vector<Canvas*>& out);

// Visits every active UI object under the canvas, parents before children,
// in draw order. fn(SceneObject&, const Placement&).
template <class Fn>
void walk(SceneObject& o, const Placement& p, Fn& fn) {
  fn(o, p);
  for (SceneObject* c : o.children())
    if (c->active_in_hierarchy()) walk(*c, child_placement(*c, p), fn);
}

}  // namespace eng::ui_detail
