// ui_geometry.cpp - the triangles an Image covers, filled images included.
#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace eng {

namespace {

// The rectangle's corners span a parallelogram; (u, v) in 0..1 over it.
Vec2 at(const Vec2 c[4], Vec2 uv) { return c[0] + (c[1] - c[0]) * uv.x + (c[3] - c[0]) * uv.y; }

void quad(const Vec2 c[4], Vec2 lo, Vec2 hi, std::vector<UiVertex>& out) {
  Vec2 uv[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({at(c, uv[i]), uv[i]});
}

// Where a ray from `o` (inside the unit square) leaves the square.
Vec2 exit_point(Vec2 o, Vec2 d) {
  float t = 1e9f;
  if (d.x > 1e-7f) t = std::min(t, (1 - o.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, -o.x / d.x);
  if (d.y > 1e-7f) t = std::min(t, (1 - o.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, -o.y / d.y);
  return o + d * std::max(t, 0.f);
}

// Angle swept from `start` in the fill's sense (clockwise: decreasing angle).
float swept(float start, float a, bool cw) {
  float r = cw ? start - a : a - start;
  r = std::fmod(r, 2 * kPi);
  return r < 0 ? r + 2 * kPi : r;
}

// A wedge about `centre` from angle `start`, `sweep` radians, clipped to the
// unit square: a fan through every square corner inside the wedge.
void wedge(const Vec2 c[4], Vec2 centre, float start, float sweep, bool cw, std::vector<UiVertex>& out) {
  if (sweep <= 0) return;
  float stops[8];
  int n = 0;
  stops[n++] = 0;
  for (Vec2 k : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    Vec2 d = k - centre;
    if (d.length() < 1e-6f) continue;
    float r = swept(start, std::atan2(d.y, d.x), cw);
    if (r > 1e-5f && r < sweep - 1e-5f) stops[n++] = r;
  }
  stops[n++] = sweep;
  for (int i = 1; i < n; ++i)  // a handful of values: insertion sort
    for (int k = i; k > 0 && stops[k] < stops[k - 1]; --k) std::swap(stops[k], stops[k - 1]);
  auto point = [&](float r) {
    float a = cw ? start - r : start + r;
    return exit_point(centre, {std::cos(a), std::sin(a)});
  };
  for (int i = 0; i + 1 < n; ++i) {
    Vec2 p = point(stops[i]), q = point(stops[i + 1]);
    // Keep every triangle wound counter-clockwise.
    Vec2 a = cw ? q : p, b = cw ? p : q;
    out.push_back({at(c, centre), centre});
    out.push_back({at(c, a), a});
    out.push_back({at(c, b), b});
  }
}

float dir_angle(Vec2 d) { return std::atan2(d.y, d.x); }

}  // namespace

void image_geometry(const Image& img, const Vec2 c[4], std::vector<UiVertex>& out) {
  if (img.image_type != ImageType::filled) {
    const Rect& h = img.clear_centre;
    float x0 = clamp01(h.x), y0 = clamp01(h.y), x1 = clamp01(h.x + h.width),
          y1 = clamp01(h.y + h.height);
    if (x1 <= x0 || y1 <= y0) {
      quad(c, {0, 0}, {1, 1}, out);
      return;
    }
    // The frame around the clear part: bands below and above it, then its sides.
    quad(c, {0, 0}, {1, y0}, out);
    quad(c, {0, y1}, {1, 1}, out);
    quad(c, {0, y0}, {x0, y1}, out);
    quad(c, {x1, y0}, {1, y1}, out);
    return;
  }
  float f = clamp01(img.fill_amount);
  if (f <= 0) return;
  int origin = img.fill_origin;
  switch (img.fill_method) {
    case FillMethod::horizontal:
      if (origin == 1) quad(c, {1 - f, 0}, {1, 1}, out);
      else quad(c, {0, 0}, {f, 1}, out);
      return;
    case FillMethod::vertical:
      if (origin == 1) quad(c, {0, 1 - f}, {1, 1}, out);
      else quad(c, {0, 0}, {1, f}, out);
      return;
    case FillMethod::radial_90: {
      // Clockwise starts along the edge that a clockwise turn leaves first.
      static const Vec2 centre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const Vec2 cw_start[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      int o = std::clamp(origin, 0, 3);
      float range = kPi / 2, a = dir_angle(cw_start[o]);
      if (!img.fill_clockwise) a -= range;
      wedge(c, centre[o], a, f * range, img.fill_clockwise, out);
      return;
    }
    case FillMethod::radial_180: {
      static const Vec2 centre[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const Vec2 cw_start[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
      int o = std::clamp(origin, 0, 3);
      float range = kPi, a = dir_angle(cw_start[o]);
      if (!img.fill_clockwise) a -= range;
      wedge(c, centre[o], a, f * range, img.fill_clockwise, out);
      return;
    }
    case FillMethod::radial_360: {
      static const Vec2 start[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
      int o = std::clamp(origin, 0, 3);
      wedge(c, {0.5f, 0.5f}, dir_angle(start[o]), f * 2 * kPi, img.fill_clockwise, out);
      return;
    }
  }
}

}  // namespace eng
