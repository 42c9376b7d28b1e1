// post_shooter.cpp
#include "enemies/post_shooter.h"

#include "enemies/dest_positions.h"

namespace {
const eng::Name k_Player{"Player"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_make_hit_false{"make_hit_false"};
const eng::Name k_running{"running"};
const eng::Name k_rand_running{"rand_running"};
const eng::Name k_hide{"hide"};
const eng::Name k_attack{"attack"};
const eng::Name k_shoot{"shoot"};
const eng::Name k_being_hit{"being_hit"};

// Indices into the states list filled by the constructor; the two orders must match.
enum Role : size_t { shooting_state = 0, crouch_state = 1, hit_state = 2 };
constexpr float k_arrived = 0.2f;
}  // namespace

post_shooter::post_shooter() { states = {"shooting_state", "crouch_state", "hit_state"}; }

void post_shooter::awake() {
  eng::Name tag = post_container_tag();
  // With no container the route lookup yields null later, and the soldier stays in place unless it
  // is given a post by other means.
  if (tag.empty()) return;
  if (eng::SceneObject* c = world().find_with_tag(tag))
    attacking_pos_class = c->get_component<dest_positions>();
}

// The animation controller is found first because taking a post sets running parameters on it at
// once. attacking_pos_class must already be filled by awake.
void post_shooter::start() {
  find_anim_controller();
  request_for_next_attacking_pos();
  take_player_and_camera();
}

void post_shooter::take_player_and_camera() {
  player = world().find_with_tag(k_Player);
  main_camera = world().find_with_tag(k_MainCamera);
}

// ---------------------------------------------------------------- running to the post

void post_shooter::request_for_next_attacking_pos() {
  dest_positions* list = attacking_pos_class.get();
  class_of_trans* route = list ? list->route(my_spawn_id_is) : nullptr;
  // Without a route the soldier stays where it stands.
  if (eng::SceneObject* post = route ? route->point(0) : nullptr) run_to(post);
}

void post_shooter::next_pos_is(eng::SceneObject* point, int) { run_to(point); }

void post_shooter::move_to_next_pos() {
  if (target_transform) run_to(target_transform.get());
}

// Common entry for each way of getting a post. It only sets the target and animation; update does
// the moving, and arrival there leads to start_attack.
void post_shooter::run_to(eng::SceneObject* post) {
  target_transform = post;
  is_running = true;
  set_bool(k_running, true);
  set_float(k_rand_running, 0);
}

// ---------------------------------------------------------------- frame

void post_shooter::update() {
  // A held frame skips the state polling as well as the movement, so neither the run nor a burst
  // advances until these conditions clear.
  if (!has_anim() || !mission_allows_action() || golden_bullet_running() || frame_stops()) return;
  if (is_running) {
    if (eng::SceneObject* post = target_transform.get()) {
      step_towards(post->position(), speed * world().delta_time());
      // The frame test comes first, so the distance is measured only on the frames it lets
      // through.
      if (fifth_frame() && distance_to(post->position()) < k_arrived) {
        is_running = false;
        start_attack();
      }
    }
  }
  // Runs after the movement, so a burst begun by arrival in this frame is already being watched.
  poll_watched_state();
}

// Gives one bullet per shooting state seen. The crouch and hit states also pass through here but
// fire nothing.
void post_shooter::on_watched_state_seen() {
  wait_for_anim_start = false;
  if (current_state_name == state(shooting_state)) fire_one();
}

// ---------------------------------------------------------------- bursts

void post_shooter::start_attack() {
  is_running = false;
  max_shooting_allowed = draw_burst_size();
  set_bool(k_hide, true);
  set_bool(k_attack, true);
  set_bool(k_shoot, true);
  watch(state(shooting_state));
  face(player_position());
}

void post_shooter::check_end_state() {
  // Copied before the call below, so the branches compare the state that was watched even if that
  // call changes the member.
  eng::Name ended = current_state_name;
  if (!watched_state_ended()) return;
  if (ended == state(shooting_state)) {
    // The count rises before the comparison: with a maximum of 5, counts 1 to 5 watch another shot
    // and the sixth ends the burst, giving six shots.
    if (++shoot_counter > max_shooting_allowed) {
      shoot_counter = 0;
      end_burst();
      watch(state(crouch_state));
    } else {
      watch(state(shooting_state));
    }
  } else if (ended == state(crouch_state)) {
    after_crouch();
  } else if (ended == state(hit_state)) {
    // The post is unchanged by a hit, so the soldier continues to the same place and starts its
    // burst on arrival.
    is_running = true;
    set_bool(k_being_hit, false);
  }
}

// Leaves the "hide" parameter set; only shooting and attacking are switched off for the crouch.
void post_shooter::end_burst() {
  set_bool(k_shoot, false);
  set_bool(k_attack, false);
}

void post_shooter::after_crouch() { start_attack(); }

// ---------------------------------------------------------------- shots

void post_shooter::fire_one() {
  face(player_position());
  if (golden_bullet_running()) return;
  fire_bullet(scatter_around(camera_position()));
}

void post_shooter::fire_bullet(eng::Vec3 aim) {
  // bullet_count is not reset between bursts, so the regular shot at the player is counted across
  // them.
  shoot_bullet(bullet, bullet_fire_pos.get(), aim, bullet_count, player.get());
}

eng::Vec3 post_shooter::player_position() const {
  // Falls back to the soldier's own position without a player; camera_position falls back to this
  // result in turn.
  return player ? player->position() : object()->position();
}

eng::Vec3 post_shooter::camera_position() const {
  return main_camera ? main_camera->position() : player_position();
}

// ---------------------------------------------------------------- hits

void post_shooter::play_hit_2() {
  // A standing soldier only has the flag raised for 0.2 seconds, and its current watch goes on, so
  // the burst count is kept. A running one stops and watches the hit state, whose end resumes the
  // run in check_end_state.
  if (!is_running) {
    set_bool(k_being_hit, true);
    invoke(k_make_hit_false, 0.2f);
  } else {
    is_running = false;
    set_bool(k_being_hit, true);
    watch(state(hit_state));
  }
}

void post_shooter::make_hit_false() { set_bool(k_being_hit, false); }

void post_shooter::reflect(eng::ClassBuilder<post_shooter>& c) {
  c.field("speed", &post_shooter::speed)
      .field("bullet", &post_shooter::bullet)
      .field("bullet_fire_pos", &post_shooter::bullet_fire_pos)
      .field("attacking_pos_class", &post_shooter::attacking_pos_class)
      .field("my_spawn_id_is", &post_shooter::my_spawn_id_is)
      .field("target_transform", &post_shooter::target_transform)
      .field("is_running", &post_shooter::is_running)
      .field("shoot_counter", &post_shooter::shoot_counter)
      .field("max_shooting_allowed", &post_shooter::max_shooting_allowed)
      .field("bullet_count", &post_shooter::bullet_count)
      .field("player", &post_shooter::player)
      .field("main_camera", &post_shooter::main_camera)
      .op("request_for_next_attacking_pos", &post_shooter::request_for_next_attacking_pos)
      .op("move_to_next_pos", &post_shooter::move_to_next_pos)
      .op("start_attack", &post_shooter::start_attack)
      .op("play_hit_2", &post_shooter::play_hit_2)
      .op("make_hit_false", &post_shooter::make_hit_false)
      .op("stop_movement", &post_shooter::stop_movement)
      .op("my_spawn_id", &post_shooter::my_spawn_id)
      .op("start_movement", &post_shooter::start_movement)
      .op("release_position", &post_shooter::release_position);
}

ENG_REGISTER_BASE(post_shooter, state_watching_soldier);
