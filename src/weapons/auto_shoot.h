// auto_shoot.h - the automatic head shot played by the air-strike item.
//
// auto_shoot_pressed() picks the first living soldier ("enemy_soldier"),
// freezes its animation and plays the shot on the player's behalf:
//   hide objs_to_disable, 0.1 s;  zoom in unless the gun is already zoomed,
//   0.2 s;  turn the scope camera to the soldier's head, 1 s;  fire, 0.2 s;
//   zoom out, show objs_to_disable again.
// The gun fires along the camera it aims with, so the shot is a head shot
// (1000 + the gun's damage), and on the last soldier a golden bullet. With
// no soldier left the shot ends at once.
//
// While is_auto_shot is set (about 1.5 s per shot) the player's look and the
// soldiers' movement and attacks hold still.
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
  eng::Ref<eng::Animator> frozen_;  // the target soldier's controller
  float frozen_speed_ = 1;
  bool running_ = false;
};
