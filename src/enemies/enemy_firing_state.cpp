// enemy_firing_state.cpp
#include "enemies/enemy_firing_state.h"

#include "enemies/enemy_damage.h"
#include "enemies/play_mode.h"
#include "enemies/soldier_aim.h"
#include "weapons/golden_effect_controller.h"

// Caches what update() needs. A soldier without an enemy_damage component is treated as living.
void enemy_firing_state::start() {
  animator_ = object()->get_component_in_children<eng::Animator>(true);
  health_ = get_component<enemy_damage>();
  hud_ = find_hud(world());
  player_ = world().find_with_tag("Player");
  camera_ = world().find_with_tag("MainCamera");
}

// Turns the controller's state into single shots by comparing this frame with the last one. If the
// clock read 0.9 and now reads 0.1 in the same tagged state, the state has restarted and counts as
// a new entry.
void enemy_firing_state::update() {
  eng::Animator* a = animator_.get();
  if (!a || (health_ && health_->is_dead)) return;
  eng::AnimatorStateInfo st = a->current_state_info();
  bool in = st.is_tag(fire_tag);
  // A new entry: the tagged state began, or began again (its clock went back).
  bool entered = in && (!in_state_ || st.normalized_time < last_time_);
  // Recorded before the mission and kill camera tests, so an entry during a pause is used up and
  // does not fire late on resume.
  in_state_ = in;
  last_time_ = st.normalized_time;
  if (!entered || !mission_in_play(hud_.get()) || golden_effect_controller::is_golden_bullet) return;
  eng::SceneObject* muzzle = bullet_fire_pos.get();
  if (!muzzle || !player_) return;
  // Counted before aiming, so the first shot is number 1. A shot without a muzzle or player is not
  // counted.
  ++bullet_count;
  // Without a camera the aim is built around the player's own position.
  eng::Vec3 cam = camera_ ? camera_->position() : player_->position();
  eng::Vec3 target = soldier_bullet_target(cam, player_->position(), bullet_count);
  fire_enemy_bullet(world(), bullet, muzzle->position(), target);
  static const eng::Name k_play_fire_sound{"play_fire_sound"};
  if (eng::SceneObject* voice = world().find_with_tag("interactive_sound")) world().send_message(voice, k_play_fire_sound);
}

void enemy_firing_state::reflect(eng::ClassBuilder<enemy_firing_state>& c) {
  c.field("bullet", &enemy_firing_state::bullet)
      .field("bullet_fire_pos", &enemy_firing_state::bullet_fire_pos)
      .field("fire_tag", &enemy_firing_state::fire_tag)
      .field("bullet_count", &enemy_firing_state::bullet_count);
}

ENG_REGISTER(enemy_firing_state);
