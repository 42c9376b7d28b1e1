// golden_effect_controller.cpp
#include "weapons/golden_effect_controller.h"

#include <vector>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "weapons/hit_targets.h"

// Carries the bullet from creation to impact in steps that share the world's time scale and this
// static flag. awake() sets both, start() works out the flight time, start_moving() opens the gate
// for update(), and update() moves the bullet until progress reaches 1 and finish() settles the
// hit. The target has to be set before the flight begins, since position, push and effect are all
// worked out from it. on_destroy() covers a bullet removed on the way.
bool golden_effect_controller::is_golden_bullet = false;

namespace {
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_body{"body"};
const eng::Name k_zoom_panel{"zoom_panel"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_golden_shot_stop_navmesh_agent{"golden_shot_stop_navmesh_agent"};
const eng::Name k_play_golden_shot{"play_golden_shot"};
const eng::Name k_fade_out{"fade_out"};
const eng::Name k_play_hit_sound{"play_hit_sound"};
const eng::Name k_start_backing{"start_backing"};
const eng::Name k_cam_anim1{"cam_anim1"};
constexpr float kCamFadeIn = 0.01f;
}  // namespace

// The step is measured in game time: dt 0.1 takes 0.5 to 0.45, and the floor of 0.1 is reached
// after 0.8 game seconds. A flight of 0.25 s ends sooner, at about 0.375.
float golden_effect_controller::eased_time_scale(float current, float dt) {
  return eng::move_towards(current, kSlowestTimeScale, kEaseRate * dt);
}

void golden_effect_controller::awake() {
  std::vector<eng::SceneObject*> soldiers;
  world().find_all_with_tag(k_enemy_soldier, soldiers);
  for (eng::SceneObject* s : soldiers)
    world().send_message(s, k_golden_shot_stop_navmesh_agent, {}, false);
  world().set_time_scale(kStartTimeScale);
  is_golden_bullet = true;
  if (eng::SceneObject* panel = world().find_with_tag(k_zoom_panel)) {
    zoom_panel = panel;
    panel->set_active(false);
  }
}

void golden_effect_controller::start() {
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, k_play_golden_shot, {}, false);
  if (eng::SceneObject* cam = cam_object.get())
    cam_anim = cam->get_component<eng::AnimationPlayer>();
  if (eng::AnimationPlayer* anim = cam_anim.get()) {
    if (eng::AnimationState* clip = anim->state(k_cam_anim1)) {
      // A clip of 3.625 s gives a flight of 0.25 s; an empty clip leaves the default in place. The
      // playback speed set below does not enter the division, which uses the clip's plain length.
      if (clip->length > 0) time_of_lerper = clip->length / kClipToFlight;
      clip->speed = kCamClipSpeed;
    } else {
      eng::log_warning("WEAPONS", "the kill camera has no clip cam_anim1; the flight takes {} s",
                       time_of_lerper);
    }
  }
  // The fixed start of the interpolation: update() works out positions from this point and not
  // from the last one, so rounding does not add up.
  start_position = object()->position();
}

void golden_effect_controller::set_final_target(eng::Vec3 target_to_set) {
  final_target = target_to_set;
  eng::Vec3 to = target_to_set - object()->position();
  // Closer than 0.0001 units there is no usable direction, so the bullet keeps its facing; the
  // target is stored either way.
  if (to.sqr_length() > 1e-8f) object()->look_at(target_to_set);
}

void golden_effect_controller::set_final_gb(eng::SceneObject* gb_to_set) {
  if (gb_to_set) final_gb = gb_to_set;
}

void golden_effect_controller::start_moving() {
  start_movement = true;
  send_message(k_fade_out, {}, false);
  world().set_time_scale(kStartTimeScale);
  // Fetched from cam_object and not from cam_anim, because the message may arrive before start()
  // has filled that field.
  if (eng::SceneObject* cam = cam_object.get())
    if (auto* anim = cam->get_component<eng::AnimationPlayer>())
      anim->cross_fade(k_cam_anim1, kCamFadeIn);
}

void golden_effect_controller::update() {
  // A stopped world is left alone, so the flight neither advances nor touches the time scale
  // during a pause.
  if (finished_ || !start_movement || world().time_scale() <= 0) return;
  float dt = world().delta_time();
  // With a 0.25 s flight and dt 0.01, progress grows by 0.04, so about 25 steps arrive. A zero
  // flight time arrives at once instead of dividing by zero.
  speed_lerper += time_of_lerper > 0 ? dt / time_of_lerper : 1.f;
  world().set_time_scale(eased_time_scale(world().time_scale(), dt));
  object()->set_position(eng::lerp(start_position, final_target, eng::clamp01(speed_lerper)));
  if (speed_lerper >= 1) finish();
}

bool golden_effect_controller::hit_target() {
  eng::SceneObject* gb = final_gb.get();
  if (!gb) return false;
  bool soldier = gb->compare_tag(k_enemy_soldier) || root_of(gb)->compare_tag(k_enemy_soldier);
  if (!soldier && !gb->compare_tag(k_body)) return false;
  damage_enemy_health(gb, kDamage);
  return true;
}

// The body the soldier's death has just let go falls away from the shot:
// the part nearest the hit is thrown hardest, the rest follow.
void golden_effect_controller::knock_back(eng::Vec3 along) {
  eng::SceneObject* gb = final_gb.get();
  if (!gb) return;
  static std::vector<eng::Rigidbody*> parts;  // kept: the kill allocates nothing
  parts.clear();
  root_of(gb)->get_components_in_children<eng::Rigidbody>(parts);
  eng::Rigidbody* nearest = nullptr;
  float best = 1e30f;
  for (eng::Rigidbody* rb : parts) {
    // Squared distance is enough to find the smallest. Kinematic parts are passed over: they get
    // no push below, so one of them must not take the place of the part thrown hardest.
    float d = (rb->object()->position() - final_target).sqr_length();
    if (!rb->is_kinematic && d < best) best = d, nearest = rb;
  }
  for (eng::Rigidbody* rb : parts)
    if (!rb->is_kinematic)
      rb->add_force(along * (rb == nearest ? kHitPush : kBodyPush), eng::ForceMode::velocity_change);
}

void golden_effect_controller::finish() {
  // Set before anything else, so that update() cannot finish twice and on_destroy() leaves the
  // time scale to this method.
  finished_ = true;
  // The damage comes before the push, since the body's parts are let go only by the soldier's
  // death.
  if (hit_target()) {
    eng::Vec3 back = start_position - final_target;
    // back points from the target to the start. For a flight from (0,0,0) to (0,0,10) it is
    // (0,0,-10), so its negative, (0,0,1), is the line of flight.
    if (back.sqr_length() > 1e-6f) knock_back(-back.normalized());
    if (impact_effect) {
      eng::Quat facing = back.sqr_length() > 1e-6f ? eng::Quat::look_rotation(back.normalized())
                                                   : eng::Quat::identity();
      world().instantiate(impact_effect, final_target, facing);
    }
  }
  world().set_time_scale(1);
  send_message(k_play_hit_sound, {}, false);
  is_golden_bullet = false;
  if (eng::SceneObject* cam = cam_object.get()) {
    // Detached first, as the camera is a child and would be removed along with the bullet at the
    // end.
    cam->detach();
    if (eng::AnimationPlayer* anim = cam->get_component<eng::AnimationPlayer>()) anim->stop();
    // A camera that cannot fly back must not stay in the scene.
    if (world().send_message(cam, k_start_backing, eng::Value(object()), false) == 0)
      world().destroy(cam);
  }
  if (eng::SceneObject* panel = zoom_panel.get()) panel->set_active(true);
  world().destroy(object());
}

void golden_effect_controller::on_destroy() {
  is_golden_bullet = false;
  // Removed before it arrived (a scene change): leave no slow motion behind.
  if (!finished_) world().set_time_scale(1);
}

void golden_effect_controller::reflect(eng::ClassBuilder<golden_effect_controller>& c) {
  // The op strings are the names messages arrive by, so they must match the senders' names, such
  // as start_moving in the bullet starter.
  c.static_field("is_golden_bullet", &golden_effect_controller::is_golden_bullet)
      .field("cam_object", &golden_effect_controller::cam_object)
      .field("final_target", &golden_effect_controller::final_target)
      .field("final_gb", &golden_effect_controller::final_gb)
      .field("start_movement", &golden_effect_controller::start_movement)
      .field("zoom_panel", &golden_effect_controller::zoom_panel)
      .field("cam_anim", &golden_effect_controller::cam_anim)
      .field("speed_lerper", &golden_effect_controller::speed_lerper)
      .field("time_of_lerper", &golden_effect_controller::time_of_lerper)
      .field("start_position", &golden_effect_controller::start_position)
      .field("impact_effect", &golden_effect_controller::impact_effect)
      .op("set_final_target", &golden_effect_controller::set_final_target)
      .op("set_final_gb", &golden_effect_controller::set_final_gb)
      .op("start_moving", &golden_effect_controller::start_moving);
}

ENG_REGISTER(golden_effect_controller);
