// camera_path.h - moving an object along a timed path of points.
//
// The camera-path animation service. A CameraPath holds an ordered list of
// control points (scene objects: `points`, or when that is empty the path's
// own children in order) and moves `animation_object` - a camera, or a path
// follower that another behaviour copies - from the first point to the last.
//
// Timing, in scaled game seconds (the path stands still while the time scale
// is 0):
//   times     the second at which each point is reached (one per point,
//             rising, the first normally 0); when given it wins;
//   speed     otherwise, when above 0: a constant pace in units per second;
//   duration  otherwise: the whole path in this many seconds.
// Without `times` the legs share the time by their lengths, so the pace is
// even. With `smooth` the object follows a Catmull-Rom curve through the
// points; otherwise straight legs. With `orient_to_path` it faces along its
// motion. The control points are read every frame, so they may move.
//
// Playing: with play_on_enable the path starts from its first point every
// time it becomes active; play() restarts it, stop() halts it where it is,
// `loop` wraps round at the end instead of finishing. `finished` is set when
// a non-looping path reaches its last point.
//
// Bad data does not stop the game: times that do not match the points or do
// not rise log one "CAMERAPATH:" line and the even pace is used; a path with
// one point holds the object there; one with none leaves it alone.
#pragma once

#include <vector>

#include "platform/object.h"

namespace eng {

class CameraPath : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> points;  // control points in order (empty: own children)
  Ref<SceneObject> animation_object;     // the object moved along the path
  std::vector<float> times;              // optional arrival second of each point
  float duration = 5;                    // seconds for the whole path (when speed is 0)
  float speed = 0;                       // units per second; 0: use duration
  bool play_on_enable = true;
  bool loop = false;
  bool smooth = true;
  bool orient_to_path = false;
  float elapsed = 0;      // seconds since the path started
  bool is_playing = false;
  bool finished = false;  // a non-looping path reached its end

  void on_enable() override;
  void update() override;

  // Starts from the first point (the object is placed there at once).
  void play();
  // Halts where the object is; play() starts over.
  void stop() { is_playing = false; }

  // The control points' world positions, in path order.
  void point_positions(std::vector<Vec3>& out) const;
  // Seconds from the first point to the last for the current points.
  float total_time();
  // Where the path is `t` seconds after its start (clamped to the path).
  Vec3 position_at(float t);

  static void reflect(ClassBuilder<CameraPath>& c);

 private:
  void refresh();
  void place(float t);
  Vec3 sample(float t) const;
  std::vector<Vec3> pts_;     // scratch, reused every frame
  std::vector<float> at_;     // arrival second of each point
  bool warned_ = false;
};

}  // namespace eng
