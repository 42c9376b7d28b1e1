// auto_shoot.h - the automatic head shot played by the air-strike item.
//
// auto_shoot_pressed() picks the first living soldier ("enemy_soldier"),
// freezes its animation and plays the shot on the player's behalf:
//   hide objs_to_disable (the HUD's controls and read-outs; the scope's lens
//   stays) and the on-screen markers, 0.1 s;  zoom in unless the gun is
//   already zoomed, 0.2 s;  turn the scope camera to the soldier's head, 1 s;
//   fire;  keep the scope up until the kill is seen;  zoom out, show what it
//   hid again.
// The kill is seen when the bullet has had time to arrive (its flight at
// player_bullet_mover::kSpeed plus kShotTime) and, if the soldier died, until
// kSeenTime after the shot (a quarter of a second at least after the fall);
// a golden bullet (the last soldier) is seen when its
// kill camera has come back. Once the mission is over the view is left as it
// is and the in-mission panel stays hidden (the results' own screens show).
// The gun fires along the camera it aims with, so the shot is a head shot
// (1000 + the gun's damage), and on the last soldier a golden bullet. With
// no soldier left the shot ends at once.
//
// While is_auto_shot is set (about 1.5 s per shot, until kShotTime after the
// shot) the player's look and the soldiers' movement and attacks hold still.
//
// The target is the soldier's head: the head_obj of its enemy_attacking_1,
// or else the first part of it tagged "head"; a soldier with neither gives
// no target. A weapon without a scope aims with the main camera, which is
// then turned (and its look kept in step) as well. A soldier that survives
// the shot is unfrozen at the end; a shot cut short (the behaviour removed
// or hidden, a scene change) still clears the flag, so the next mission's
// look and soldiers are not held.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/coroutine.h"
#include "platform/object.h"

namespace eng {
class Canvas;
}
class InGameGUI;
class Gun;
class FPSInputController;

class auto_shoot : public eng::Behaviour {
 public:
  static inline bool is_auto_shot = false;

  static constexpr float kHideTime = 0.1f;
  static constexpr float kZoomTime = 0.2f;
  static constexpr float kAimTime = 1.0f;
  static constexpr float kShotTime = 0.2f;
  static constexpr float kSeenTime = 0.5f;  // from the shot, on a soldier that fell

  eng::Ref<eng::SceneObject> player;        // "Player" when not set
  eng::Ref<eng::SceneObject> scope_camera;  // the gun's scope camera when not set
  eng::Ref<InGameGUI> ingamegui;            // the HUD on "ingamegui" when not set
  std::vector<eng::Ref<eng::SceneObject>> objs_to_disable;

  void start() override;
  void on_disable() override;
  void on_destroy() override;

  void auto_shoot_pressed();
  // The head of the first living soldier (which is frozen), or null.
  eng::SceneObject* get_enemy();
  // Hides those of objs_to_disable that show; enable_objs shows them again
  // (all of the list when none was hidden).
  void disable_objs();
  void enable_objs();

  static void reflect(eng::ClassBuilder<auto_shoot>& c);

 private:
  eng::Task shot_sequence(eng::Ref<eng::SceneObject> target);
  void find_player();
  Gun* player_gun() const;
  FPSInputController* input() const;
  bool zoomed() const;
  void press_zoom();
  void aim_at(eng::Vec3 p);
  void end_shot(bool show_controls);
  void unfreeze();
  eng::Task until_seen(eng::Ref<eng::SceneObject> target, float flight);
  bool mission_over() const;
  std::vector<eng::Ref<eng::SceneObject>> hidden_;
  eng::Ref<eng::Canvas> markers_;   // the markers' canvas, while hidden
  eng::Ref<eng::Animator> frozen_;  // the target soldier's controller
  float frozen_speed_ = 1;
  bool running_ = false;
};
