// camera_path.cpp - the timed path and its sampling.
#include "platform/camera_path.h"

#include <cmath>

#include "platform/log.h"
#include "platform/world.h"

namespace eng {

namespace {
constexpr float kMinLeg = 1e-4f;  // legs shorter than this take no time of their own

// Passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only bend the curve, the slope at p1 being
// (p2 - p0) / 2.
Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  float u2 = u * u, u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
         0.5f;
}

// Equal neighbours pass as long as the last time is above the first: {0, 2, 2, 5} is accepted, {3,
// 3} and an empty list are not.
bool rising(const std::vector<float>& t) {
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i] < t[i - 1]) return false;
  return !t.empty() && t.back() > t.front();
}
}  // namespace

void CameraPath::on_enable() {
  if (play_on_enable) play();
}

void CameraPath::play() {
  elapsed = 0;
  finished = false;
  is_playing = true;
  place(0);
}

void CameraPath::update() {
  if (!is_playing) return;
  elapsed += world().delta_time();
  float total = total_time();
  // A looping path never gets here, so its elapsed keeps growing and only the time given to
  // place() wraps. A path with no length in time finishes on its first update.
  if (!loop && elapsed >= total) {
    elapsed = total;
    is_playing = false;
    finished = true;
  }
  place(loop && total > 0 ? std::fmod(elapsed, total) : elapsed);
}

void CameraPath::point_positions(std::vector<Vec3>& out) const {
  out.clear();
  if (!points.empty()) {
    // Empty references are skipped, so the count that `times` must match is that of the points
    // still present.
    for (const Ref<SceneObject>& p : points)
      if (p) out.push_back(p->position());
    return;
  }
  // A follower kept under the path is what moves, not a point of it.
  for (SceneObject* c : object()->children())
    if (c != animation_object.get()) out.push_back(c->position());
}

// Rebuilds pts_ and the parallel at_ on each call, so points that move during play are followed.
// An early return leaves every time at 0.
void CameraPath::refresh() {
  point_positions(pts_);
  size_t n = pts_.size();
  at_.assign(n, 0);
  if (n < 2) return;
  if (times.size() == n && rising(times)) {
    at_ = times;
    return;
  }
  // Warns once per component, since refresh() runs again on every frame of play.
  if (!times.empty() && !warned_) {
    warned_ = true;
    log_warning("CAMERAPATH", "{}: {} times for {} points, or not rising; using an even pace",
                object()->path(), times.size(), n);
  }
  float length = 0;
  for (size_t i = 1; i < n; ++i) length += distance(pts_[i - 1], pts_[i]);
  // A positive speed overrides duration. Points 30 and then 10 units apart at speed 10 take 4
  // seconds, giving at_ = {0, 3, 4}.
  float total = speed > 0 ? length / speed : duration;
  if (length < kMinLeg || total <= 0) return;  // every point in one place: no time needed
  float run = 0;
  for (size_t i = 1; i < n; ++i) {
    run += distance(pts_[i - 1], pts_[i]);
    at_[i] = total * run / length;
  }
}

float CameraPath::total_time() {
  refresh();
  // Given times need not start at 0: {2, 5, 9} lasts 7 seconds.
  return at_.size() < 2 ? 0.f : at_.back() - at_.front();
}

Vec3 CameraPath::position_at(float t) {
  refresh();
  return sample(t);
}

Vec3 CameraPath::sample(float t) const {
  size_t n = pts_.size();
  if (n == 0) return {};
  if (n == 1) return pts_[0];
  // Callers count from the start of the path, while at_ may begin later.
  t += at_.front();
  if (t <= at_.front()) return pts_.front();
  if (t >= at_.back()) return pts_.back();
  size_t i = 0;
  while (i + 2 < n && t > at_[i + 1]) ++i;
  float span = at_[i + 1] - at_[i];
  float u = span > 0 ? (t - at_[i]) / span : 1.f;
  if (!smooth) return lerp(pts_[i], pts_[i + 1], u);
  // The first and last legs have no outer neighbour, so their own end point stands in for it.
  Vec3 before = i > 0 ? pts_[i - 1] : pts_[i];
  Vec3 after = i + 2 < n ? pts_[i + 2] : pts_[i + 1];
  return catmull_rom(before, pts_[i], pts_[i + 1], after, u);
}

void CameraPath::place(float t) {
  SceneObject* o = animation_object.get();
  if (!o) return;
  refresh();
  if (pts_.empty()) return;
  Vec3 p = sample(t);
  // Must be taken before set_position(), as the heading is the move from the old position. A
  // near-zero step keeps the present rotation.
  Vec3 step = p - o->position();
  if (orient_to_path && step.sqr_length() > 1e-10f) o->set_rotation(Quat::look_rotation(step));
  o->set_position(p);
}

void CameraPath::reflect(ClassBuilder<CameraPath>& c) {
  c.field("points", &CameraPath::points)
      .field("animation_object", &CameraPath::animation_object)
      .field("times", &CameraPath::times)
      .field("duration", &CameraPath::duration)
      .field("speed", &CameraPath::speed)
      .field("play_on_enable", &CameraPath::play_on_enable)
      .field("loop", &CameraPath::loop)
      .field("smooth", &CameraPath::smooth)
      .field("orient_to_path", &CameraPath::orient_to_path)
      .field("elapsed", &CameraPath::elapsed)
      .field("is_playing", &CameraPath::is_playing)
      .field("finished", &CameraPath::finished)
      .op("play", &CameraPath::play)
      .op("stop", &CameraPath::stop);
}

ENG_REGISTER(CameraPath);

}  // namespace eng
