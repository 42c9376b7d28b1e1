// camera.cpp - camera queries; drawing is in renderer.cpp.
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/world.h"

namespace eng {

// Finds the active cameras of a world and converts points between world, viewport and screen
// space. Viewport space is the hub: the screen conversions and screen rays are built from the
// viewport ones plus the camera's pixel rect. Results are worked out on each call from the fields,
// the object's position and rotation and the current screen size, so nothing here needs refreshing
// after a change.
ENG_REGISTER(Camera);

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("field_of_view", &Camera::field_of_view)
      .field("orthographic", &Camera::orthographic)
      .field("orthographic_size", &Camera::orthographic_size)
      .field("near_clip_plane", &Camera::near_clip_plane)
      .field("far_clip_plane", &Camera::far_clip_plane)
      .field("depth", &Camera::depth)
      .field("rect", &Camera::rect)
      .field("culling_mask", &Camera::culling_mask)
      .field("clear_flags", &Camera::clear_flags)
      .field("background_color", &Camera::background_color);
}

namespace {
// Walks depth first, a parent before its children; an inactive object ends the walk of its whole
// subtree.
void collect(SceneObject* o, std::vector<Camera*>& out) {
  if (!o->active_in_hierarchy()) return;
  for (Behaviour* b : o->behaviours())
    if (b->class_info().is_a(&class_of<Camera>()) && b->is_active_and_enabled())
      out.push_back(static_cast<Camera*>(b));
  for (SceneObject* c : o->children()) collect(c, out);
}
}  // namespace

Camera* Camera::main(World& w) {
  static const Name k_main{"MainCamera"};
  // Game code asks every frame; the frame loop is single-threaded, so one
  // list serves every call without allocating.
  static std::vector<SceneObject*> tagged;
  tagged.clear();
  w.find_all_with_tag(k_main, tagged);
  for (SceneObject* o : tagged)
    if (auto* cam = o->get_component<Camera>(); cam && cam->is_active_and_enabled()) return cam;
  return nullptr;
}

void Camera::all_cameras(World& w, std::vector<Camera*>& out) {
  out.clear();
  for (SceneObject* r : w.roots()) collect(r, out);
  // A handful of cameras: an insertion sort is stable and allocates nothing.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t k = i; k > 0 && out[k]->depth < out[k - 1]->depth; --k)
      std::swap(out[k], out[k - 1]);
}

PixelRect Camera::pixel_rect() const {
  return pixel_rect_for(rect, screen::width(), screen::height());
}

// Rounds the edges, not the size, so rects that share an edge leave no gap or overlap: on 101
// pixels, the left half gets 0 to 51 and the right half starts at 51 with width 50.
PixelRect pixel_rect_for(const Rect& rect, int w, int h) {
  float sw = float(w), sh = float(h);
  float x0 = clamp01(rect.x), y0 = clamp01(rect.y);
  // Clamping the far edge cuts off what lies outside the screen: x -0.25 with width 0.5 leaves 0
  // to 0.25.
  float x1 = clamp01(rect.x + rect.width), y1 = clamp01(rect.y + rect.height);
  PixelRect p;
  p.x = int(std::lround(x0 * sw));
  p.y = int(std::lround(y0 * sh));
  p.width = std::max(0, int(std::lround(x1 * sw)) - p.x);
  p.height = std::max(0, int(std::lround(y1 * sh)) - p.y);
  return p;
}

float Camera::aspect() const {
  PixelRect p = pixel_rect();
  // An empty rect gives 1, which keeps the projection and the divisions by aspect finite.
  return p.width > 0 && p.height > 0 ? float(p.width) / float(p.height) : 1.f;
}

Mat4 Camera::view_matrix() const {
  // The scale is fixed at one, so scaling the camera's object does not distort the view.
  return Mat4::trs(object()->position(), object()->rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projection_matrix() const { return projection_matrix(aspect()); }

Mat4 Camera::projection_matrix(float aspect) const {
  // Keeps 0 < n < f whatever the fields hold: near 0.3 with far 0.1 gives f = 0.3003.
  float n = std::max(near_clip_plane, 1e-4f);
  float f = std::max(far_clip_plane, n * 1.001f);
  if (orthographic) {
    float s = std::max(orthographic_size, 1e-4f);
    return Mat4::ortho(-s * aspect, s * aspect, -s, s, n, f);
  }
  return Mat4::perspective(clamp(field_of_view, 0.01f, 179.f), aspect, n, f);
}

float Camera::half_height_at(float distance) const {
  if (orthographic) return std::max(orthographic_size, 1e-4f);
  // Half the angle spans half the height: 60 degrees at distance 10 gives 10 * tan(30), about
  // 5.77.
  return distance * std::tan(clamp(field_of_view, 0.01f, 179.f) * kDeg2Rad * 0.5f);
}

Vec3 Camera::screen_to_viewport_point(Vec3 s) const {
  PixelRect p = pixel_rect();
  float w = std::max(p.width, 1), h = std::max(p.height, 1);
  return {(s.x - float(p.x)) / w, (s.y - float(p.y)) / h, s.z};
}

Vec3 Camera::viewport_to_screen_point(Vec3 v) const {
  PixelRect p = pixel_rect();
  return {float(p.x) + v.x * float(p.width), float(p.y) + v.y * float(p.height), v.z};
}

// Only x and y of the viewport point are used; its z does not move the ray's origin.
Ray Camera::viewport_point_to_ray(Vec3 v) const {
  Quat q = object()->rotation();
  if (orthographic) {
    // Parallel rays, from the point of the near plane under the viewport point.
    float s = half_height_at(1);
    Vec3 local{(v.x * 2 - 1) * s * aspect(), (v.y * 2 - 1) * s, std::max(near_clip_plane, 0.f)};
    return {object()->position() + q * local, q * Vec3::forward()};
  }
  float t = half_height_at(1);
  Vec3 local{(v.x * 2 - 1) * t * aspect(), (v.y * 2 - 1) * t, 1};
  Vec3 dir = (q * local).normalized();
  // Rays start on the near plane, as hit tests against close objects expect.
  return {object()->position() + dir * (std::max(near_clip_plane, 0.f) /
                                        std::max(dot(dir, q * Vec3::forward()), 1e-6f)),
          dir};
}

Ray Camera::screen_point_to_ray(Vec3 s) const {
  return viewport_point_to_ray(screen_to_viewport_point(s));
}

Vec3 Camera::world_to_viewport_point(Vec3 w) const {
  Vec3 local = object()->rotation().inverse() * (w - object()->position());
  if (orthographic) {
    float s = half_height_at(1);
    return {local.x / (s * aspect()) * 0.5f + 0.5f, local.y / s * 0.5f + 0.5f, local.z};
  }
  float t = half_height_at(1);
  float z = local.z;
  // Avoids dividing by zero in the camera's own plane while keeping the sign. Points behind the
  // camera come out mirrored about the centre, so callers must check for a negative z, which is
  // returned unchanged.
  if (std::fabs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
  return {(local.x / (z * t * aspect())) * 0.5f + 0.5f, (local.y / (z * t)) * 0.5f + 0.5f, local.z};
}

Vec3 Camera::world_to_screen_point(Vec3 w) const {
  return viewport_to_screen_point(world_to_viewport_point(w));
}

}  // namespace eng
