// golden_effect_controller.h - the golden bullet's slowed flight to the last enemy.
//
// On the golden bullet object, made by the gun when its shot would kill the
// last living soldier. The gun sends set_final_target (the hit point) and
// set_final_gb (the object hit) right after making it. From its creation the
// world runs slowed (time scale 0.5) and enemies hold still while
// is_golden_bullet is set; once the bullet starter sends start_moving, the
// bullet flies from where it was made to the hit point in time_of_lerper game
// seconds (the kill camera's clip "cam_anim1" length / 14.5) while the time
// scale eases from 0.5 toward 0.1 by 0.5 per game second. At the point it
// deals 10000 to the soldier (when the object hit is one, or a body part),
// restores the time scale to 1, plays the hit sound, hands the kill camera to
// goBack_to_player and removes itself.
//
// A soldier hit gets impact_effect at the point (blood toward the camera),
// and the loose parts of his body (a ragdoll let go at his death) a push
// along the line of flight.
//
// A target that is gone before the bullet arrives (removed by a blast, say)
// does not hold the game in slow motion: the bullet still reaches the point,
// the hit sound plays as if it struck, no damage is dealt, and the camera
// flies back as usual.
#pragma once

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace eng {
class AnimationPlayer;
}

class golden_effect_controller : public eng::Behaviour {
 public:
  // A golden-bullet sequence is running; enemies pause while it is set.
  static bool is_golden_bullet;

  static constexpr float kDamage = 10000;
  static constexpr float kStartTimeScale = 0.5f;
  static constexpr float kSlowestTimeScale = 0.1f;
  static constexpr float kEaseRate = 0.5f;       // time scale per game second
  static constexpr float kClipToFlight = 14.5f;  // clip length / this = flight time
  static constexpr float kCamClipSpeed = 2.5f;
  static constexpr float kHitPush = 6, kBodyPush = 2;  // units per second given to the body

  eng::Ref<eng::SceneObject> cam_object;  // kill camera (child), with clip "cam_anim1"
  eng::Vec3 final_target{};               // hit point
  eng::Ref<eng::SceneObject> final_gb;    // object that was hit
  bool start_movement = false;
  eng::Ref<eng::SceneObject> zoom_panel;    // scope overlay, hidden during the flight
  eng::Ref<eng::AnimationPlayer> cam_anim;  // cam_object's animation player
  float speed_lerper = 0;                   // flight progress 0..1
  float time_of_lerper = 0.25f;             // flight time, game seconds
  eng::Vec3 start_position{};
  eng::PrefabRef impact_effect;  // made at the point when a soldier is hit

  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

  void set_final_target(eng::Vec3 target_to_set);
  void set_final_gb(eng::SceneObject* gb_to_set);
  void start_moving();

  // The next time scale of the flight's ease: toward 0.1, never past it.
  static float eased_time_scale(float current, float dt);

  static void reflect(eng::ClassBuilder<golden_effect_controller>& c);

 private:
  void finish();
  // True when the object hit was a soldier (damage dealt).
  bool hit_target();
  void knock_back(eng::Vec3 along);
  bool finished_ = false;
};
