// enemy_attacking_1.cpp
#include "enemies/enemy_attacking_1.h"

#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/nav_markers.h"

namespace {
// Moves a soldier frame by frame, either around his waypoints or to an escape point. step_sequence
// picks a waypoint and sets can_walk, update walks him there, and arrival starts step_sequence
// again. An order through next_pos_is switches him to can_run, and reaching that target reports
// the mission lost. Slow motion scales the speed that both modes share.
const eng::Name k_dead_soldier{"dead_soldier"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_Player{"Player"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_tut{"tut"};
const eng::Name k_run{"run"};
const eng::Name k_start_shoot{"start_shoot"};
constexpr float k_arrived = 0.1f;
}  // namespace

bool enemy_attacking_1::escaped = false;

void enemy_attacking_1::awake() {
  // The flag is static and outlives a scene, so it is cleared here; otherwise an escape in one
  // mission would keep report_escape silent in the next.
  escaped = false;
  find_anim_controller();
}

void enemy_attacking_1::start() {
  if (eng::SceneObject* g = world().find_with_tag(k_ingamegui))
    hud = g->get_component<GameManager>();
  player = world().find_with_tag(k_Player);
  voice = world().find_with_tag(k_interactive_sound);
}

// ---------------------------------------------------------------- waypoint loop

void enemy_attacking_1::SaveNextPosition(const std::vector<eng::Ref<eng::SceneObject>>& points) {
  waypoints = points;
  start_coroutine(step_sequence());
}

eng::Task enemy_attacking_1::step_sequence() {
  co_await eng::next_frame();
  if (waypoints.empty()) co_return;
  // Advanced before use, so the index names the point he is heading for. With 3 points, 2 becomes
  // 3 and wraps to 0.
  ++waypoint_index;
  if (waypoint_index >= static_cast<int>(waypoints.size())) waypoint_index = 0;
  // Level 0 counts as level 1, where he only gets the tut flag: can_walk is not set, so this call
  // starts no walk.
  int level = GameManager::level_no == 0 ? 1 : GameManager::level_no;
  if (level == 1) {
    set_bool(k_tut, true);
    co_return;
  }
  eng::SceneObject* wp = waypoints[static_cast<size_t>(waypoint_index)].get();
  if (!wp) co_return;  // a removed waypoint ends the loop: the soldier stands
  set_bool(k_run, true);
  target_temp = wp->position();
  can_walk = true;
}

// ---------------------------------------------------------------- frame

void enemy_attacking_1::update() {
  // These gates pause him without clearing can_run or can_walk, so he resumes the same movement
  // once they lift.
  if (object()->compare_tag(k_dead_soldier) || GameManager::game_over) return;
  if (!has_anim() || !mission_allows_action() || golden_bullet_running()) return;
  float dt = world().delta_time();
  // Running is tested first, so a step_sequence still pending when the escape order arrives can
  // set can_walk without diverting him during the run.
  if (can_run)
    escape_step(dt);
  else if (can_walk)
    walk_step(dt);
  else if (player)
    turn_towards(player->position(), dt * speed);
}

void enemy_attacking_1::escape_step(float dt) {
  eng::SceneObject* target = target_transform.get();
  if (!target) {
    can_run = false;
    return;
  }
  eng::Vec3 to = target->position();
  // Escaping covers ground at half of speed: at speed 4 and a 0.02 s frame he moves up to 0.04
  // units, where walk_step would allow 0.08.
  float half = speed * 0.5f;
  object()->set_position(eng::move_towards(object()->position(), to, half * dt));
  // Exactly on the target there is no direction left to face, so the turn is skipped.
  if (distance_to(to) > 0) turn_towards(to, dt * half);
  if (distance_to(to) < k_arrived) {
    can_run = false;
    report_escape();
  }
}

void enemy_attacking_1::report_escape() {
  if (escaped) return;
  // Set before the HUD is looked up, so later arrivals neither report the loss again nor repeat
  // the warning.
  escaped = true;
  if (!hud)
    if (eng::SceneObject* g = world().find_with_tag(k_ingamegui))
      hud = g->get_component<GameManager>();
  if (hud)
    hud->game_lost_called();
  else
    eng::log_warning("ENEMY", "a soldier escaped but no GameManager on \"ingamegui\" hears it");
}

void enemy_attacking_1::walk_step(float dt) {
  eng::Vec3 to = target_temp;
  object()->set_position(eng::move_towards(object()->position(), to, speed * dt));
  if (distance_to(to) > 0) turn_towards(to, dt * speed);
  if (distance_to(to) < k_arrived) {
    can_walk = false;
    // Each arrival starts a new coroutine for the next leg; clearing can_walk first keeps update
    // from starting another before it has run.
    start_coroutine(step_sequence());
  }
}

// ---------------------------------------------------------------- orders

void enemy_attacking_1::next_pos_is(eng::SceneObject* escape_point) {
  set_trigger(k_start_shoot);
  if (!escape_point) {
    eng::log_warning("ENEMY", "{} was told to escape but the level has no escape point",
                     object()->name());
    return;
  }
  target_transform = escape_point;
  // Ordered to run during the slow motion: he runs slowed until it ends, and
  // then at his escape speed, not ten times it.
  speed = slowed_ ? kEscapeSpeed / slowFactor : kEscapeSpeed;
  can_run = true;
  can_walk = false;
  iam_escaping = true;
  // Point the player at the runner: the soldier carries a marker, off until now.
  if (auto* marker = object()->get_component<eng::NavMarker>()) marker->set_enabled(true);
}

void enemy_attacking_1::SlowMeDown() {
  // Without the slowed_ test a second call would divide again: with a factor of 10, speed 5 would
  // go to 0.5 and then 0.05, and one BackMeUp would restore only 0.5.
  if (!has_anim() || slowed_) return;
  slowed_ = true;
  set_anim_speed(anim_speed() / slowFactor);
  speed /= slowFactor;
}

void enemy_attacking_1::BackMeUp() {
  if (!has_anim() || !slowed_) return;
  slowed_ = false;
  set_anim_speed(anim_speed() * slowFactor);
  // This also completes an escape order given during slow motion, which stored the escape speed
  // already divided. slowFactor must not change between the two calls, or the original speeds do
  // not come back.
  speed *= slowFactor;
}

void enemy_attacking_1::reflect(eng::ClassBuilder<enemy_attacking_1>& c) {
  c.static_field("escaped", &enemy_attacking_1::escaped)
      .field("speed", &enemy_attacking_1::speed)
      .field("head_obj", &enemy_attacking_1::head_obj)
      .field("waypoints", &enemy_attacking_1::waypoints)
      .field("waypoint_index", &enemy_attacking_1::waypoint_index)
      .field("target_temp", &enemy_attacking_1::target_temp)
      .field("target_transform", &enemy_attacking_1::target_transform)
      .field("iam_escaping", &enemy_attacking_1::iam_escaping)
      .field("can_walk", &enemy_attacking_1::can_walk)
      .field("can_run", &enemy_attacking_1::can_run)
      .field("slowFactor", &enemy_attacking_1::slowFactor)
      .op("StartEscaping", &enemy_attacking_1::StartEscaping)
      .op("SlowMeDown", &enemy_attacking_1::SlowMeDown)
      .op("BackMeUp", &enemy_attacking_1::BackMeUp);
}

ENG_REGISTER_BASE(enemy_attacking_1, soldier_behaviour);
