// animation_curve.cpp - keyframe curves and their data-file form.
#include "platform/animation_curve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

// Stores keyframes sorted by time and evaluates them as cubic Hermite segments; the rest turns
// JSON into such curves and back. Both the constructor and read_field sort stably, so keys sharing
// a time keep their given order, which fixes the direction of a step. Reading goes from read_key
// for each entry, through the sort, to fill_tangents, which needs sorted neighbours, and only then
// into the curve. evaluate relies on that order for its binary search.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Both tangents equal the chord's slope, which makes the cubic a straight line: from 0 to 1, h =
// 0.5 gives 0.125 + 0.5 - 0.125 = 0.5. Equal times get slope 0 instead of a division by zero.
AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Zero slope at both ends gives a slow start and finish: with the defaults, t = 0.25 yields
// 0.15625.
AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (!(t > keys_.front().time)) return keys_.front().value;  // also catches NaN
  if (t >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than t. The two checks above guarantee that it exists and has a
  // predecessor. Among keys at the same time the last becomes the left end, so an inner step takes
  // its new value exactly at that time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float h = (t - a.time) / span, h2 = h * h, h3 = h2 * h;
  // Tangents are slopes per unit of time while h runs 0..1, so each is multiplied by span.
  return (2 * h3 - 3 * h2 + 1) * a.value + (h3 - 2 * h2 + h) * a.out_tangent * span +
         (-2 * h3 + 3 * h2) * b.value + (h3 - h2) * b.in_tangent * span;
}

// Exact comparison, tangents included: curves of the same shape but with different keys are
// unequal.
bool AnimationCurve::operator==(const AnimationCurve& o) const {
  if (keys_.size() != o.keys_.size()) return false;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe &a = keys_[i], &b = o.keys_[i];
    if (a.time != b.time || a.value != b.value || a.in_tangent != b.in_tangent ||
        a.out_tangent != b.out_tangent)
      return false;
  }
  return true;
}

namespace {

struct ReadKey {
  Keyframe k;
  bool has_tangents = false;
};

// Checked after narrowing to float, the precision the keys are stored in.
bool finite_number(const Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

bool read_key(const Json& j, ReadKey& r, LoadContext& c) {
  float n[4] = {0, 0, 0, 0};
  size_t count = 0;
  if (j.is_array() && (j.size() == 2 || j.size() == 4)) {
    count = j.size();
    // A bad number sets count to 0, which also ends this loop and leads to the shared error below.
    for (size_t i = 0; i < count; ++i)
      if (!finite_number(j[i], n[i])) count = 0;
  } else if (j.is_object() && j.contains("time") && j.contains("value")) {
    count = 2;
    if (!finite_number(j["time"], n[0]) || !finite_number(j["value"], n[1])) count = 0;
    // One tangent is enough to count as given; the absent one stays 0 and is not smoothed.
    if (count && (j.contains("in") || j.contains("out"))) {
      count = 4;
      if ((j.contains("in") && !finite_number(j["in"], n[2])) ||
          (j.contains("out") && !finite_number(j["out"], n[3])))
        count = 0;
    }
  }
  if (count == 0) {
    c.error("a curve key is [time, value], [time, value, in, out] or "
            "{\"time\", \"value\", \"in\", \"out\"} with finite numbers");
    return false;
  }
  r.k = {n[0], n[1], n[2], n[3]};
  r.has_tangents = count == 4;
  return true;
}

// Smooth tangents for keys given without them: the slope between the
// neighbours, one-sided at the ends, flat for a lone key.
void fill_tangents(std::vector<ReadKey>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].has_tangents) continue;
    // At an end, lo or hi is the key itself, giving the one-sided slope. For (0, 0), (0.6, 1.1),
    // (1, 1) the slopes are about 1.83, 1 and -0.25.
    const Keyframe& lo = keys[i > 0 ? i - 1 : i].k;
    const Keyframe& hi = keys[i + 1 < keys.size() ? i + 1 : i].k;
    float span = hi.time - lo.time;
    float slope = span > 0 ? (hi.value - lo.value) / span : 0;
    keys[i].k.in_tangent = keys[i].k.out_tangent = slope;
  }
}

}  // namespace

bool read_field(const Json& j, AnimationCurve& v, LoadContext& c) {
  if (j.is_null()) {
    v = AnimationCurve();
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "linear") v = AnimationCurve::linear();
    else if (s == "ease_in_out") v = AnimationCurve::ease_in_out();
    else {
      c.error("unknown curve \"" + s + "\" (use \"linear\", \"ease_in_out\" or a list of keys)");
      return false;
    }
    return true;
  }
  if (!j.is_array()) {
    c.error("a curve is a list of keys, \"linear\" or \"ease_in_out\"");
    return false;
  }
  // Keys gather in a local list, so a bad key returns false with v untouched.
  std::vector<ReadKey> keys(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (!read_key(j[i], keys[i], c)) return false;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ReadKey& a, const ReadKey& b) { return a.k.time < b.k.time; });
  fill_tangents(keys);
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  for (const ReadKey& r : keys) out.push_back(r.k);
  v = AnimationCurve(std::move(out));
  return true;
}

// Always writes all four numbers, so reading back keeps these tangents instead of computing smooth
// ones.
void write_field(Json& out, const AnimationCurve& v) {
  out = Json::array();
  for (const Keyframe& k : v.keys())
    out.push_back(Json::array({k.time, k.value, k.in_tangent, k.out_tangent}));
}

}  // namespace eng
