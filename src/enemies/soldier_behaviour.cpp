// soldier_behaviour.cpp
#include "enemies/soldier_behaviour.h"

#include "enemies/enemy_bullet_mover.h"

#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/animation.h"
#include "platform/random.h"
#include "weapons/auto_shoot.h"
#include "weapons/golden_effect_controller.h"

// ---------------------------------------------------------------- when soldiers act

bool soldier_behaviour::mission_allows_action() {
  // Without a HUD the mode test is skipped and the two conditions below decide alone.
  if (InGameGUI* gui = InGameGUI::instance.get())
    if (gui->Mode != 0) return false;
  return !auto_shoot::is_auto_shot && !GameManager::game_over;
}

bool soldier_behaviour::golden_bullet_running() {
  return golden_effect_controller::is_golden_bullet;
}

// ---------------------------------------------------------------- animation

void soldier_behaviour::find_anim_controller() {
  // A controller that is already set is kept. Once the reference is empty, another call searches
  // again.
  if (!anim_controller) anim_controller = object()->get_component_in_children<eng::Animator>(true);
}

bool soldier_behaviour::has_anim() const { return bool(anim_controller); }

void soldier_behaviour::set_bool(eng::Name p, bool v) {
  if (eng::Animator* a = anim_controller.get()) a->set_bool(p, v);
}
bool soldier_behaviour::get_bool(eng::Name p) const {
  eng::Animator* a = anim_controller.get();
  return a && a->get_bool(p);
}
void soldier_behaviour::set_float(eng::Name p, float v) {
  if (eng::Animator* a = anim_controller.get()) a->set_float(p, v);
}
float soldier_behaviour::get_float(eng::Name p) const {
  eng::Animator* a = anim_controller.get();
  return a ? a->get_float(p) : 0.f;
}
void soldier_behaviour::set_trigger(eng::Name p) {
  if (eng::Animator* a = anim_controller.get()) a->set_trigger(p);
}
float soldier_behaviour::anim_speed() const {
  eng::Animator* a = anim_controller.get();
  return a ? a->speed : 0.f;
}
void soldier_behaviour::set_anim_speed(float s) {
  if (eng::Animator* a = anim_controller.get()) a->speed = s;
}
bool soldier_behaviour::state_is(eng::Name state) const {
  // False also covers having no controller, so a negated test cannot tell "in another state" from
  // "no animator".
  eng::Animator* a = anim_controller.get();
  return a && a->current_state_info(0).is_name(state);
}
bool soldier_behaviour::state_tagged(eng::Name tag) const {
  eng::Animator* a = anim_controller.get();
  return a && a->current_state_info(0).is_tag(tag);
}

// ---------------------------------------------------------------- ground movement

namespace {
// Soldiers stay upright: only the horizontal part of a direction turns them.
bool flat_direction(eng::Vec3 from, eng::Vec3 to, eng::Vec3& dir) {
  dir = to - from;
  dir.y = 0;
  // The limit is on the squared length, so it means 0.0001 units on the ground. A target straight
  // above or below has no horizontal direction to look along; the callers then keep the present
  // rotation.
  return dir.sqr_length() > 1e-8f;
}
}  // namespace

void soldier_behaviour::face(eng::Vec3 target) {
  eng::Vec3 dir;
  if (flat_direction(object()->position(), target, dir))
    object()->set_rotation(eng::Quat::look_rotation(dir));
}

void soldier_behaviour::turn_towards(eng::Vec3 target, float t) {
  eng::Vec3 dir;
  if (!flat_direction(object()->position(), target, dir)) return;
  // The factor is clamped so that a large one, as from a long frame, ends exactly on the target
  // heading instead of turning past it.
  object()->set_rotation(
      eng::slerp(object()->rotation(), eng::Quat::look_rotation(dir), eng::clamp01(t)));
}

void soldier_behaviour::step_towards(eng::Vec3 target, float step) {
  // The move covers all three axes, height included, while the turn that follows is horizontal. On
  // arrival the remaining direction is zero, so the soldier keeps the heading it walked in with.
  object()->set_position(eng::move_towards(object()->position(), target, step));
  face(target);
}

float soldier_behaviour::distance_to(eng::Vec3 target) const {
  return eng::distance(object()->position(), target);
}

// ---------------------------------------------------------------- shots

eng::Vec3 soldier_behaviour::scatter_around(eng::Vec3 centre) {
  // x and y are drawn in separate statements, which fixes the order of the draws; as arguments of
  // one call their order would be unspecified.
  float x = static_cast<float>(eng::rng().range(-2, 2));
  float y = eng::rng().range(-1.5f, 0.5f);
  return centre + eng::Vec3{x, y, 0};
}

eng::SceneObject* soldier_behaviour::shoot_bullet(const eng::PrefabRef& bullet,
                                                  eng::SceneObject* muzzle, eng::Vec3 aim,
                                                  int& bullet_count, eng::SceneObject* player) {
  static const eng::Name k_interactive_sound{"interactive_sound"};
  static const eng::Name k_play_fire_sound{"play_fire_sound"};
  eng::Vec3 from = muzzle ? muzzle->position() : object()->position();
  eng::SceneObject* b = bullet ? world().instantiate(bullet, from, eng::Quat::identity()) : nullptr;
  enemy_bullet_mover* mover = b ? b->get_component<enemy_bullet_mover>() : nullptr;
  // This first aim holds for ordinary bullets; a fifth one is aimed again below, once it has been
  // counted.
  if (mover) mover->aim_at(aim);
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(voice, k_play_fire_sound);
  // Counted before the test, and counted even when no bullet could be made. With bullet_count at 4
  // this shot becomes 5, and 5 % 5 == 0 sends it to the player; the next becomes 6 and keeps
  // `aim`. Without a player the fifth bullet keeps `aim` too.
  ++bullet_count;
  if (mover && player && bullet_count % 5 == 0) mover->aim_at(player->position());
  return b;
}

void soldier_behaviour::reflect(eng::ClassBuilder<soldier_behaviour>& c) {
  c.field("anim_controller", &soldier_behaviour::anim_controller);
}

// ---------------------------------------------------------------- state watch

void state_watching_soldier::watch(eng::Name s) {
  // A new watch replaces one still pending. Both flags are set together, so the end is not tested
  // until the new state has been seen.
  current_state_name = s;
  waiting_end_state = true;
  wait_for_anim_start = true;
}

void state_watching_soldier::poll_watched_state() {
  if (!waiting_end_state) return;
  // The state asked for may not be current yet. Testing for its end straight away would take its
  // absence for its end, so nothing but its beginning is looked for here.
  if (wait_for_anim_start) {
    if (state_is(current_state_name)) on_watched_state_seen();
    return;
  }
  // Runs each frame until the watch is cleared; an override that does not go through
  // watched_state_ended has to clear waiting_end_state itself.
  check_end_state();
}

bool state_watching_soldier::watched_state_ended() {
  // Without a pending watch the answer is false, so one ended state is reported once and not again
  // on the following frames.
  if (!waiting_end_state || state_is(current_state_name)) return false;
  // Cleared before the caller reacts: the reaction may start a new watch.
  waiting_end_state = false;
  return true;
}

bool state_watching_soldier::fifth_frame() {
  // From 0, four calls give false and the fifth gives true and starts over. The counter is shared
  // by the whole object, so a second caller in the same frame would shorten the interval for both.
  if (++counter < 5) return false;
  counter = 0;
  return true;
}

void state_watching_soldier::reflect(eng::ClassBuilder<state_watching_soldier>& c) {
  c.field("states", &state_watching_soldier::states)
      .field("current_state_name", &state_watching_soldier::current_state_name)
      .field("waiting_end_state", &state_watching_soldier::waiting_end_state)
      .field("wait_for_anim_start", &state_watching_soldier::wait_for_anim_start)
      .field("counter", &state_watching_soldier::counter)
      .op("check_end_state", &state_watching_soldier::check_end_state);
}

ENG_REGISTER(soldier_behaviour);
// This class stays abstract, since check_end_state is pure virtual, and is registered along with
// its base; concrete soldiers derive from it.
ENG_REGISTER_BASE(state_watching_soldier, soldier_behaviour);
