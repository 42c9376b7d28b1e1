// player_move_assult.h - the run from the start to the first assault point.
//
// On the player (tagged "Player"), after its weapon switcher. On an assault
// mission the environment holds an object tagged "player_move_points": it and
// its descendants, in hierarchy order, are `move_points` (entry 0 is the
// tagged object itself, entry 1 the first assault point). Before its first
// frame the movement starts toward entry 1: the path follower
// (`gizmoToFollow`) is moved along the camera path (`cameraPath`) and the
// player copies its position every frame, turning toward the point, with the
// gun in its running pose (no firing, HUD controls hidden) and the look off.
// Within 10 units the gun is made ready again; within 1 unit (or when the
// path has ended) the player has arrived: the gun leaves its running pose and
// the HUD comes back, a helicopter or other "Enemy" re-reads the player's
// position, the look is on again, the crouch points are captured, and the
// path and its follower are hidden. Only the first point is ever approached.
//
// Where the path comes from: `cameraPath` when set in data, else a
// CameraPath on the "player_move_points" object (its control points listed
// in its `points`), else a straight path built at run time from where the
// player stands to the first assault point, run at kRunSpeed. The follower
// is the path's animation_object, or one made for it.
//
// Without a "player_move_points" object, or with one that has no assault
// point under it, nothing moves and the gun stays as it started.
#pragma once

#include <vector>

#include "platform/object.h"

class Gun;
class MouseLook;
namespace eng {
class CameraPath;
}

class Player_move_assult : public eng::Behaviour {
 public:
  static constexpr float kTurnRate = 5;    // of the slerp toward the point, per second
  static constexpr float kArrive = 1;      // units
  static constexpr float kGunReady = 10;   // units
  static constexpr float kRunSpeed = 6;    // units per second on a path built at run time

  bool notTesting = true;  // not read
  std::vector<eng::Ref<eng::SceneObject>> move_points;
  int current_point = 0;
  bool start_moving = false;
  eng::Ref<Gun> gun;
  eng::Ref<MouseLook> mouse_look_script;
  eng::Ref<eng::SceneObject> cameraPath;
  eng::Ref<eng::SceneObject> gizmoToFollow;

  void start() override;
  void late_update() override;

  void move_to_next_point();
  void get_player_move_point();

  static void reflect(eng::ClassBuilder<Player_move_assult>& c);

 private:
  void find_gun_and_look();
  eng::CameraPath* path() const;
  void provide_path();
  void arrive();
  void set_look(bool on);
  eng::Vec3 point(int i) const;
};
