// enemy_movement1.cpp
#include "enemies/enemy_movement1.h"

#include "enemies/dest_positions.h"
#include "enemies/enemy_damage.h"
#include "enemies/position_distributor.h"
#include "enemies/target_properties.h"
#include "platform/navigation.h"

namespace {
const eng::Name k_dest_wand{"dest_wand"};
const eng::Name k_dest_pos{"dest_pos"};
const eng::Name k_Player{"Player"};
const eng::Name k_move_firing_positions{"move_firing_positions"};
// Controller parameters.
const eng::Name k_idle_look{"idle_look"};
const eng::Name k_look_here_there{"look_here_there"};
const eng::Name k_after_fire_simple_run{"after_fire_simple_run"};
const eng::Name k_scared_run{"scared_run"};
const eng::Name k_crouch{"crouch"};
const eng::Name k_one_frame{"one_frame"};
const eng::Name k_idle_pillar{"idle_pillar"};
const eng::Name k_after_pillar_run{"after_pillar_run"};
const eng::Name k_start_fire_for_pillar{"start_fire_for_pillar"};
// State tags.
const eng::Name k_idle_look_tag{"idle_look_tag"};
const eng::Name k_look_here_there_tag{"look_here_there_tag"};
const eng::Name k_hit_tag{"hit_tag"};
const eng::Name k_idle_for_pillar{"idle_for_pillar"};
const eng::Name k_firing_stand_tag{"firing_stand_tag"};

// Arrival radius for wandering and firing points; the step-out place beside a pillar uses the
// wider one below.
constexpr float k_at_point = 1.f;
constexpr float k_at_step_out = 2.f;
constexpr int k_cycles = 15;
constexpr float k_next_point_speed = 4.f;

// The caller owns the counter, which lets each test keep its own rhythm. Starting from 0, four
// calls return false, and the fifth returns true and sets it back to 0.
bool every_fifth(int& c) {
  if (++c < 5) return false;
  c = 0;
  return true;
}
}  // namespace

// ---------------------------------------------------------------- start

void enemy_movement1::start() {
  find_anim_controller();
  agent = get_component<eng::NavMeshAgent>();
  damage = get_component<enemy_damage>();
  if (eng::SceneObject* c = world().find_with_tag(k_dest_wand))
    wandering_list = c->get_component<position_distributor>();
  get_destination_position_script();
  player = world().find_with_tag(k_Player);
  // Comes last because it needs wandering_list; without a distributor the soldier gets no point
  // and stays where it is.
  request_wandering_point();
}

// Does nothing once the list is cached. It is repeated before each firing request, so a list that
// was absent at start() can still be found later.
void enemy_movement1::get_destination_position_script() {
  if (firing_list) return;
  if (eng::SceneObject* c = world().find_with_tag(k_dest_pos))
    firing_list = c->get_component<dest_positions>();
}

// Passes the index currently held, -1 at first, along with the request. The answer comes back
// through set_next_firing_pos().
void enemy_movement1::request_wandering_point() {
  if (wandering_list) wandering_list->get_random_position(*this, recieve_pos_wand);
}

void enemy_movement1::request_firing_point() {
  get_destination_position_script();
  if (firing_list) firing_list->get_random_position_for_firing(*this, recieve_pos_firing);
}

// ---------------------------------------------------------------- agent

void enemy_movement1::halt() {
  if (eng::NavMeshAgent* a = agent.get()) {
    a->reset_path();
    a->set_is_stopped(true);
  }
}

// Clears the stop flag that halt() leaves set; without that the agent would have a destination and
// still stand.
void enemy_movement1::go_to(eng::Vec3 p) {
  if (eng::NavMeshAgent* a = agent.get()) {
    a->set_destination(p);
    a->set_is_stopped(false);
  }
}

void enemy_movement1::stop_nav_mesh() {
  eng::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (a->has_path()) {
    a->set_is_stopped(true);
    a->reset_path();
  }
  // A dead soldier's agent would hold the falling body on the navigation
  // mesh, so it goes whether or not it still had a path.
  if (is_soldier_dead) {
    a->set_enabled(false);
    world().destroy(a);
    set_enabled(false);
  }
}

void enemy_movement1::golden_shot_stop_navmesh_agent() { halt(); }

// The agent walks on its own, so a pause of the mission has to stop it too;
// it walks on when play resumes, unless the soldier has stopped it meanwhile.
void enemy_movement1::hold_agent(bool hold) {
  eng::NavMeshAgent* a = agent.get();
  // Acts only on a change, so calling it every frame does not overwrite stops and starts made by
  // the soldier's own steps.
  if (!a || hold == agent_held_) return;
  // An agent that is already standing is not marked as held, so the end of the pause does not send
  // it walking.
  if (hold && a->is_stopped()) return;
  agent_held_ = hold;
  a->set_is_stopped(hold);
}

// ---------------------------------------------------------------- frame

void enemy_movement1::update() {
  if (dead_check()) return;
  if (!mission_allows_action() || golden_bullet_running()) {
    hold_agent(true);
    return;
  }
  hold_agent(false);
  wandering_arrival();
  idle_watch();
  firing_point_arrival();
  cover_cycles();
  pillar_step_out();
  pillar_test();
  pillar_count();
}

// The shutdown runs once: after it, the first test answers from the soldier's own flag, without
// needing the health component.
bool enemy_movement1::dead_check() {
  if (is_soldier_dead) return true;
  if (!damage || !damage->is_dead) return false;
  is_soldier_dead = true;
  stop_nav_mesh();
  return true;
}

// ---------------------------------------------------------------- wandering

void enemy_movement1::set_next_firing_pos(eng::SceneObject* point, int index) {
  // Once alarmed the point stays taken in the distributor but is not walked to.
  if (firing_mode_activated) return;
  target_transform = point;
  recieve_pos_wand = index;
  move_next_target();
}

// The position is copied when the walk begins, and arrival is measured against that copy, not
// against the point object.
void enemy_movement1::move_next_target() {
  // stop_next_pos is set by the alarm, so a call by name cannot send a fighting soldier back to
  // wandering.
  if (stop_next_pos || !target_transform) return;
  target_point_wand = target_transform->position();
  go_to(target_point_wand);
}

// Has to choose by the same value as wandering_arrival() and idle_watch(), or the soldier would
// wait for the tag of the other idle.
eng::Name enemy_movement1::idle_tag() const {
  return altering_look_here_there == 1 ? k_idle_look_tag : k_look_here_there_tag;
}

void enemy_movement1::wandering_arrival() {
  // The counter advances before the other conditions, so it keeps running while the soldier looks
  // around or fights.
  if (!every_fifth(counter)) return;
  if (!target_transform || seeing_around || firing_mode_activated) return;
  if (distance_to(target_point_wand) > k_at_point) return;
  halt();
  set_bool(altering_look_here_there == 1 ? k_idle_look : k_look_here_there, true);
  // Setting the parameter does not mean the state has begun. seeing_around waits for the tag, and
  // until then this test repeats every fifth frame; set earlier, it would make idle_watch() take
  // the idle as finished.
  if (state_tagged(idle_tag())) seeing_around = true;
}

// Detects the end of the idle: it was seen running and its tag is now gone. With
// altering_look_here_there at 0, "look_here_there" is cleared and the value becomes 1, so
// "idle_look" follows at the next point.
void enemy_movement1::idle_watch() {
  if (!seeing_around || state_tagged(idle_tag())) return;
  seeing_around = false;
  if (altering_look_here_there == 1) {
    set_bool(k_idle_look, false);
    altering_look_here_there = 0;
  } else {
    set_bool(k_look_here_there, false);
    altering_look_here_there = 1;
  }
  request_wandering_point();
}

// ---------------------------------------------------------------- alarm

void enemy_movement1::start_firing() {
  set_bool(k_after_fire_simple_run, false);
  set_bool(k_look_here_there, false);
  set_bool(k_idle_look, false);
  set_bool(k_scared_run, true);
  firsttime_look_towards_player_bool = true;
  firing_mode_activated = true;
  stop_next_pos = true;
  if (!state_tagged(k_hit_tag)) set_bool(k_scared_run, true);
  // Later alarms refresh the parameters above but stop here, so they do not pull the soldier away
  // from its firing point.
  if (!is_firing_mode_already_on) return;
  is_firing_mode_already_on = false;
  request_firing_point();
}

// ---------------------------------------------------------------- firing points

void enemy_movement1::set_next_firing_pos_for_firing(eng::SceneObject* point, int index) {
  target_transform_for_firing = point;
  recieve_pos_firing = index;
  invoke(k_move_firing_positions, 0.1f);
}

// Leaves the crouch before walking. Clearing crouching also lets firing_point_arrival() test the
// new point.
void enemy_movement1::move_firing_positions() {
  if (firing_mode_activated) set_bool(k_scared_run, true);
  set_bool(k_crouch, false);
  crouching = false;
  if (!target_transform_for_firing) return;
  target_point_firing = target_transform_for_firing->position();
  go_to(target_point_firing);
}

// At a pillar the pillar steps own the soldier, so the arrival test (which
// stops the agent) does not hold it back while it steps out.
void enemy_movement1::firing_point_arrival() {
  // Unlike in wandering, this counter advances only while a firing point is set, because the null
  // test comes first.
  if (!target_transform_for_firing || !every_fifth(counter_firing_mode)) return;
  if (crouching || pillar_bool || distance_to(target_point_firing) > k_at_point) return;
  halt();
  set_bool(k_after_fire_simple_run, false);
  set_bool(k_scared_run, false);
  // A point without target_properties is neither cover nor pillar; the soldier simply stops there
  // and waits for the firing stand.
  auto* props = target_transform_for_firing->get_component<target_properties>();
  if (props && props->is_blocker) {
    set_bool(k_crouch, true);
    set_bool(k_one_frame, true);
    set_bool(k_after_fire_simple_run, false);
  }
  if (props && props->is_pillar) {
    target_pro_script = props;
    set_bool(k_crouch, false);
    set_bool(k_idle_pillar, true);
    halt();
    // Waits for the controller to be in the pillar idle before the pillar steps take over; until
    // then the arrival test comes round again.
    if (state_tagged(k_idle_for_pillar)) pillar_bool = true;
  }
  // Despite its name, crouching records that a firing stand is in progress; cover_cycles() waits
  // for that stand to end.
  if (state_tagged(k_firing_stand_tag)) crouching = true;
}

// Turns only once per alarm: start_firing() sets the flag again.
void enemy_movement1::face_player_first_time() {
  if (!firsttime_look_towards_player_bool) return;
  if (player) face(player->position());
  firsttime_look_towards_player_bool = false;
}

// Counts a cycle when the firing stand was running and its tag has gone. The 15th end brings
// fifteen_times to 15, which resets it and sends the soldier on; after the 14th it stays.
// crouching is cleared so that one end is not counted twice.
void enemy_movement1::cover_cycles() {
  if (!crouching || state_tagged(k_firing_stand_tag)) return;
  face_player_first_time();
  crouching = false;
  ++fifteen_times;
  set_bool(k_crouch, false);
  if (fifteen_times < k_cycles) return;
  fifteen_times = 0;
  leave_for_next_firing_point();
}

// Shared exit from cover and pillar. The pillar fire parameter is cleared even after plain cover,
// where that changes nothing.
void enemy_movement1::leave_for_next_firing_point() {
  set_bool(k_one_frame, false);
  set_bool(k_start_fire_for_pillar, false);
  set_bool(k_after_fire_simple_run, true);
  if (eng::NavMeshAgent* a = agent.get()) a->speed = k_next_point_speed;
  crouching = false;
  request_firing_point();
}

// ---------------------------------------------------------------- pillar

void enemy_movement1::pillar_step_out() {
  if (!pillar_bool || one_time || !target_pro_script) return;
  eng::SceneObject* dest = target_pro_script->pillar_new_destination.get();
  if (!dest) return;
  rec_pos_pillar = dest;
  if (eng::NavMeshAgent* a = agent.get()) a->reset_path();
  go_to(dest->position());
  set_bool(k_idle_pillar, false);
  set_bool(k_after_pillar_run, true);
  one_time = true;
}

// The counter also runs away from pillars, so the first test at a pillar may come at once. After a
// test it restarts from 0, and the value 5 is the next to pass, five frames later.
void enemy_movement1::pillar_test() {
  ++counter_pillar;
  if (!pillar_bool || counter_pillar <= 4) return;
  counter_pillar = 0;
  if (!rec_pos_pillar) return;
  if (distance_to(rec_pos_pillar->position()) <= k_at_step_out) {
    if (player) face(player->position());
    halt();
    set_bool(k_after_pillar_run, false);
    set_bool(k_start_fire_for_pillar, true);
    set_bool(k_one_frame, true);
  }
  // Tells pillar_count() that the firing stand has been seen, so frames spent running out from the
  // pillar are not counted.
  if (state_tagged(k_firing_stand_tag)) pillar_check = true;
}

void enemy_movement1::pillar_count() {
  if (!pillar_bool || !pillar_check || state_tagged(k_firing_stand_tag)) return;
  face_player_first_time();
  ++fifteen_times_pillar;
  set_bool(k_crouch, false);
  if (fifteen_times_pillar < k_cycles) return;
  fifteen_times_pillar = 0;
  // Switches off the pillar steps and lets firing_point_arrival() work again for the next point.
  pillar_bool = false;
  leave_for_next_firing_point();
}

void enemy_movement1::reflect(eng::ClassBuilder<enemy_movement1>& c) {
  c.field("agent", &enemy_movement1::agent)
      .field("recieve_pos_wand", &enemy_movement1::recieve_pos_wand)
      .field("recieve_pos_firing", &enemy_movement1::recieve_pos_firing)
      .field("target_transform", &enemy_movement1::target_transform)
      .field("target_point_wand", &enemy_movement1::target_point_wand)
      .field("target_transform_for_firing", &enemy_movement1::target_transform_for_firing)
      .field("target_point_firing", &enemy_movement1::target_point_firing)
      .field("altering_look_here_there", &enemy_movement1::altering_look_here_there)
      .field("seeing_around", &enemy_movement1::seeing_around)
      .field("firing_mode_activated", &enemy_movement1::firing_mode_activated)
      .field("stop_next_pos", &enemy_movement1::stop_next_pos)
      .field("is_firing_mode_already_on", &enemy_movement1::is_firing_mode_already_on)
      .field("crouching", &enemy_movement1::crouching)
      .field("pillar_bool", &enemy_movement1::pillar_bool)
      .field("one_time", &enemy_movement1::one_time)
      .field("pillar_check", &enemy_movement1::pillar_check)
      .field("firsttime_look_towards_player_bool",
             &enemy_movement1::firsttime_look_towards_player_bool)
      .field("is_soldier_dead", &enemy_movement1::is_soldier_dead)
      .field("counter", &enemy_movement1::counter)
      .field("counter_firing_mode", &enemy_movement1::counter_firing_mode)
      .field("counter_pillar", &enemy_movement1::counter_pillar)
      .field("fifteen_times", &enemy_movement1::fifteen_times)
      .field("fifteen_times_pillar", &enemy_movement1::fifteen_times_pillar)
      .field("target_pro_script", &enemy_movement1::target_pro_script)
      .field("rec_pos_pillar", &enemy_movement1::rec_pos_pillar)
      .op("start_firing", &enemy_movement1::start_firing)
      .op("move_next_target", &enemy_movement1::move_next_target)
      .op("move_firing_positions", &enemy_movement1::move_firing_positions)
      .op("stop_nav_mesh", &enemy_movement1::stop_nav_mesh)
      .op("get_destination_position_script", &enemy_movement1::get_destination_position_script)
      .op("golden_shot_stop_navmesh_agent", &enemy_movement1::golden_shot_stop_navmesh_agent);
}

ENG_REGISTER_BASE(enemy_movement1, soldier_behaviour);
