// route_patroller.cpp
#include "enemies/route_patroller.h"

#include "enemies/array_class_of_trans.h"
#include "enemies/enemy_attacking_1.h"
#include "platform/random.h"

namespace {
const eng::Name k_dest_wand{"dest_wand"};
const eng::Name k_request_for_next_pos{"request_for_next_pos"};
const eng::Name k_mover_speed{"mover_speed"};
const eng::Name k_rand_idle{"rand_idle"};
const eng::Name k_rand_reaction{"rand_reaction"};
const eng::Name k_being_hit{"being_hit"};
const eng::Name k_being_react{"being_react"};
const eng::Name k_running{"running"};

// Indices into the constructor's states list, so both must keep the same order.
enum Role : size_t { idle_state = 0, hit_state = 1, first_reaction_state = 2, hit_state_2 = 3 };

constexpr float k_walk = 0.2f;
constexpr float k_idle = 0.1f;
constexpr float k_arrived = 0.2f;
}  // namespace

route_patroller::route_patroller() {
  states = {"idle_state", "hit_state", "first_reaction_state", "hit_state_2"};
}

void route_patroller::start() {
  find_anim_controller();
  begin();
}

void route_patroller::begin() {
  find_route_list();
  // The random delay of 0.01 to 0.3 seconds makes soldiers that begin together set off at
  // different moments.
  invoke(k_request_for_next_pos, eng::rng().range(0.01f, 0.3f));
}

void route_patroller::find_route_list() {
  if (eng::SceneObject* c = world().find_with_tag(k_dest_wand))
    wandering_class_trans = c->get_component<array_class_of_trans>();
}

// ---------------------------------------------------------------- route

void route_patroller::request_for_next_pos() {
  array_class_of_trans* list = wandering_class_trans.get();
  class_of_trans* route = list ? list->route(my_spawn_id_is) : nullptr;
  // Without a usable route the target and movement flag stay as they were, so no new walk begins.
  if (!route || route->count() == 0) return;
  // Wraps at the end: on a route of three points, 1 is followed by 2 and 2 by 0.
  switcher = switcher + 1 >= route->count() ? 0 : switcher + 1;
  next_pos_is(route->point(switcher), switcher);
}

// Sets only the target, the walking parameter and the flag; update carries out the walk.
void route_patroller::next_pos_is(eng::SceneObject* point, int) {
  target_transform = point;
  set_float(k_mover_speed, k_walk);
  is_normal_moving = true;
}

// ---------------------------------------------------------------- frame

void route_patroller::update() {
  if (!mission_allows_action() || frame_stops()) return;
  // Set by stop_movement. The first frame to get past the guards above resumes the walk, so such a
  // stop lasts while those guards hold the frame back.
  if (golden_bullet_start) {
    golden_bullet_start = false;
    is_normal_moving = true;
  }
  if (is_normal_moving) {
    if (eng::SceneObject* t = target_transform.get()) {
      eng::Vec3 to = t->position();
      step_towards(to, speed * world().delta_time());
      if (fifth_frame() && distance_to(to) < k_arrived) {
        // Ends the walk before idling; the end of the idle state then asks for the next point,
        // which keeps the patrol going round.
        is_normal_moving = false;
        play_idle_anim();
      }
    }
  }
  poll_watched_state();
}

void route_patroller::play_idle_anim() {
  // Draws 0, 1 or 2, since the upper end is exclusive.
  set_float(k_rand_idle, static_cast<float>(eng::rng().range(0, 3)));
  set_float(k_mover_speed, k_idle);
  watch(state(idle_state));
}

// Chooses what follows each finished animation. Idle leads to the next point, a hit taken while
// walking leads to the first reaction, and the reaction or a hit taken while idle leads to the
// attack behaviour.
void route_patroller::check_end_state() {
  eng::Name ended = current_state_name;
  if (!watched_state_ended()) return;
  if (ended == state(idle_state)) {
    set_float(k_mover_speed, k_walk);
    request_for_next_pos();
  } else if (ended == state(hit_state)) {
    set_bool(k_being_hit, false);
    // The flag is set when the reaction starts, so one that has already begun is not started
    // again.
    if (!is_chukanna) play_first_reaction();
  } else if (ended == state(first_reaction_state)) {
    set_bool(k_being_react, false);
    hand_over();
  } else if (ended == state(hit_state_2)) {
    set_float(k_mover_speed, k_walk);
    // Parameters are put right before the hand-over, since this behaviour is disabled by it and
    // stops handling states.
    set_bool(k_being_hit, false);
    hand_over();
  }
}

// ---------------------------------------------------------------- alarm and hits

void route_patroller::start_action() { standard_alarm(); }

void route_patroller::standard_alarm() {
  // A hit already has its own path through check_end_state, so a later alarm must not cut into it.
  if (is_hitted) return;
  // A walking soldier stops and reacts first, while an idle one goes straight to attacking. During
  // a reaction neither branch applies: the walk flag is off and the speed parameter is still 0.2,
  // so repeated alarms do nothing.
  if (is_normal_moving) {
    is_normal_moving = false;
    if (!is_chukanna) play_first_reaction();
  } else if (standing_in_idle()) {
    set_float(k_mover_speed, k_walk);
    set_bool(k_running, true);
    set_bool(k_being_hit, false);
    hand_over();
  }
}

void route_patroller::play_first_reaction() {
  is_chukanna = true;
  set_bool(k_being_react, true);
  // One draw in three gives 1, the other two give 0.
  set_float(k_rand_reaction, eng::rng().range(0, 3) == 1 ? 1.f : 0.f);
  watch(state(first_reaction_state));
}

// Picks the hit animation by what the soldier was doing, which also decides the route to the
// attack: hit_state is followed by a reaction, hit_state_2 by an immediate hand-over. In the
// middle of a reaction only is_hitted changes.
void route_patroller::hit_play_2() {
  is_hitted = true;
  if (is_normal_moving) {
    is_normal_moving = false;
    set_bool(k_being_hit, true);
    watch(state(hit_state));
  } else if (standing_in_idle()) {
    set_bool(k_being_hit, true);
    watch(state(hit_state_2));
  }
}

bool route_patroller::standing_in_idle() const { return get_float(k_mover_speed) < 0.11f; }

void route_patroller::move_to_next_pos() {
  set_float(k_mover_speed, k_walk);
  is_normal_moving = true;
}

void route_patroller::stop_movement() {
  is_normal_moving = false;
  // Remembers that the walk must be taken up again by update.
  golden_bullet_start = true;
}

// ---------------------------------------------------------------- hand-over

void route_patroller::hand_over() { disable_self_and_enable(eng::class_of<enemy_attacking_1>()); }

void route_patroller::disable_self_and_enable(const eng::ClassInfo& attack) {
  // Disables this behaviour before enabling the other, so the two are not both enabled on the
  // soldier. If the object lacks the requested class, patrolling still ends and nothing replaces
  // it.
  set_enabled(false);
  if (eng::Behaviour* b = object()->get_component(attack)) b->set_enabled(true);
}

void route_patroller::reflect(eng::ClassBuilder<route_patroller>& c) {
  c.field("speed", &route_patroller::speed)
      .field("wandering_class_trans", &route_patroller::wandering_class_trans)
      .field("my_spawn_id_is", &route_patroller::my_spawn_id_is)
      .field("switcher", &route_patroller::switcher)
      .field("target_transform", &route_patroller::target_transform)
      .field("is_normal_moving", &route_patroller::is_normal_moving)
      .field("is_chukanna", &route_patroller::is_chukanna)
      .field("is_hitted", &route_patroller::is_hitted)
      .field("golden_bullet_start", &route_patroller::golden_bullet_start)
      .op("start_action", &route_patroller::start_action)
      .op("my_spawn_id", &route_patroller::my_spawn_id)
      .op("request_for_next_pos", &route_patroller::request_for_next_pos)
      .op("play_idle_anim", &route_patroller::play_idle_anim)
      .op("hit_play_2", &route_patroller::hit_play_2)
      .op("start_movement", &route_patroller::start_movement)
      .op("move_to_next_pos", &route_patroller::move_to_next_pos)
      .op("stop_movement", &route_patroller::stop_movement)
      .op("release_position", &route_patroller::release_position);
}

ENG_REGISTER_BASE(route_patroller, state_watching_soldier);
