// nav_markers.h - on-screen markers that point the player at scene objects.
//
// A NavMarker on a target object shows a UI element (made from its `marker`
// prefab under the canvas tagged "nav_markers") over the target as the
// player camera sees it, `offset` above the target's position. When the
// target is off the screen or behind the camera, the marker sits on the
// screen's edge in the target's direction (`clamp_to_edge`), or is hidden.
// A child of the marker named "arrow", if there is one, shows only on the
// edge and is turned to point outward, toward the target.
//
// The NavigationMarkers service places every marker once a frame, just before
// the UI is laid out. Its player camera is whichever camera the player looks
// through; the gun hands it the main or the scope camera as the view changes
// (without one, the scene's main camera). A marker lives while its NavMarker
// is enabled on an active object: disabling or destroying the NavMarker
// removes it.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/world.h"

namespace eng {

class Camera;

class NavMarker : public Behaviour {
 public:
  PrefabRef marker;           // the UI element to show (a prefab with a RectTransform)
  Vec3 offset{0, 2.2f, 0};    // above the target's position, in world units
  bool clamp_to_edge = true;  // off screen: on the edge (true) or hidden (false)
  float edge_margin = 64;     // distance kept from the screen's edge, canvas units

  // The marker shown for this target, null while there is none.
  SceneObject* shown() const { return shown_.get(); }
  // The marker stands on the screen's edge (the target is out of view).
  bool on_edge() const { return on_edge_; }

  void on_enable() override;
  // Disabling (also as the object is deactivated or destroyed) removes the marker.
  void on_disable() override;
  static void reflect(ClassBuilder<NavMarker>& c);

 private:
  friend class NavigationMarkers;
  Ref<SceneObject> shown_;
  bool on_edge_ = false;
};

class NavigationMarkers final : public System {
 public:
  void set_player_camera(Camera* c);
  // The camera markers are placed for: the one handed over, else the main one.
  Camera* player_camera(World& w) const;

  void late_frame(World& w) override;
  void on_scene_unload(World& w) override;

  // Called by NavMarker as it is enabled and disabled.
  void add(NavMarker& m);
  void remove(NavMarker& m);
  size_t count() const { return markers_.size(); }

 private:
  void place(World& w, NavMarker& m, Camera& cam, SceneObject& canvas);

  Ref<Camera> camera_;
  std::vector<Ref<NavMarker>> markers_;
  bool warned_no_canvas_ = false;
};

}  // namespace eng
