// camera.h - the Camera component: what part of the world is seen, and where.
//
// Every enabled Camera on an active object renders each frame, in order of
// `depth` (lowest first, so a higher depth draws on top, e.g. a scope inset).
// It sees the objects whose layer bit is set in `culling_mask`, through a
// perspective projection of vertical `field_of_view` degrees (or, when
// `orthographic`, a parallel one `orthographic_size` units from the centre to
// the top edge, as a minimap looking down wants) between the clip planes,
// into `rect`, a part of the screen in 0..1 units (origin bottom left).
//
// Screen points are in pixels with the origin at the bottom left of the screen
// (platform/screen.h gives its size); viewport points are 0..1 across the
// camera's rect. The z of a point is its distance in front of the camera.
#pragma once

#include <vector>

#include "platform/layers.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"  // EnumNames: enum fields by name

namespace eng {

enum class CameraClearFlags : uint8_t { skybox, solid_color, depth, nothing };
template <>
struct EnumNames<CameraClearFlags> {
  static constexpr const char* names[] = {"skybox", "solid_color", "depth", "nothing"};
  static constexpr int count = 4;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;  // origin bottom left
  bool operator==(const PixelRect&) const = default;
};

// The pixels of a `rect` on a target of w x h pixels.
PixelRect pixel_rect_for(const Rect& rect, int w, int h);

class Camera : public Behaviour {
 public:
  float field_of_view = 60;  // vertical, degrees, clamped to 0.01..179 when used
  bool orthographic = false;
  float orthographic_size = 5;  // half the view's height in world units
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000;
  float depth = 0;
  Rect rect{0, 0, 1, 1};                            // scene data: [x, y, width, height]
  int culling_mask = static_cast<int>(kAllLayers);  // bit n: layer n is seen (layers.h)
  CameraClearFlags clear_flags = CameraClearFlags::skybox;
  Color background_color{0.19f, 0.30f, 0.47f, 1};

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main(World& w);
  // Every enabled camera on an active object, sorted by depth (stable).
  static void all_cameras(World& w, std::vector<Camera*>& out);

  bool sees_layer(int layer) const { return (culling_mask & layer_bit(layer)) != 0; }
  PixelRect pixel_rect() const;
  int pixel_width() const { return pixel_rect().width; }
  int pixel_height() const { return pixel_rect().height; }
  float aspect() const;
  // Half the view's height in world units at `distance` in front of the camera.
  float half_height_at(float distance) const;

  Mat4 view_matrix() const;        // world to camera (left-handed, +Z forward)
  Mat4 projection_matrix() const;  // camera to clip space, for the screen's aspect
  Mat4 projection_matrix(float aspect) const;
  Mat4 view_projection() const { return projection_matrix() * view_matrix(); }

  Ray screen_point_to_ray(Vec3 screen) const;
  Ray viewport_point_to_ray(Vec3 viewport) const;
  Vec3 world_to_screen_point(Vec3 world) const;
  Vec3 world_to_viewport_point(Vec3 world) const;
  Vec3 screen_to_viewport_point(Vec3 screen) const;
  Vec3 viewport_to_screen_point(Vec3 viewport) const;

  static void reflect(ClassBuilder<Camera>& c);
};

}  // namespace eng
