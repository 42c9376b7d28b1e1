// animation_curve.h - a value that changes along a curve of keyframes.
//
// Designers shape pop-ins, slide-ins and other eased motions with a curve:
// keyframes of (time, value) with optional in / out tangents, joined by cubic
// Hermite segments. Before the first key the curve holds the first value,
// after the last key the last value; an empty curve is 0 everywhere.
//
// Scene data (a field of type AnimationCurve):
//   "curve": [[0, 0], [0.6, 1.1], [1, 1]]             keys as [time, value]
//   "curve": [[0, 0, 0, 2], [1, 1, 0, 0]]             [time, value, in, out]
//   "curve": [{"time": 0, "value": 0, "in": 0, "out": 2}, ...]
//   "curve": "linear" | "ease_in_out"                 0 -> 1 over 0..1
// A key without tangents gets a smooth one (the slope between its
// neighbours; at an end, towards its one neighbour). Keys are sorted by time;
// two keys at the same time make a step. Numbers must be finite.
#pragma once

#include <vector>

#include "platform/reflect.h"

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float in_tangent = 0;   // slope arriving at the key (value per unit time)
  float out_tangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
  static AnimationCurve ease_in_out(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);

  float evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  bool operator==(const AnimationCurve& o) const;

 private:
  std::vector<Keyframe> keys_;
};

bool read_field(const Json& j, AnimationCurve& v, LoadContext& c);
void write_field(Json& out, const AnimationCurve& v);  // [[time, value, in, out], ...]

}  // namespace eng
