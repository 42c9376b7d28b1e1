// waypoint_mover.cpp
#include "ambient/waypoint_mover.h"

#include <vector>

#include "ambient/speed_giver.h"
#include "mission/game_manager.h"
#include "mission/tutorial.h"
#include "platform/log.h"
#include "platform/world.h"
#include "weapons/golden_effect_controller.h"

namespace {

// Steers a mover round a list of waypoints gathered once at start. next_pt() picks the target and
// copies its speed and flags, update() steers and measures the distance, and arrived() acts on the
// copied flags. arrived() has to use those flags before it calls next_pt(), which overwrites them.
// is_moving links the steps: it is cleared on arrival and set again once a live waypoint is found.
const eng::Name k_heli_wandering_pos{"heli_wandering_pos"};
const eng::Name k_boat_wandering_pos{"boat_wandering_pos"};
const eng::Name k_env{"env"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_show_enemy{"show_enemy"};
const eng::Name k_game_lost_called{"game_lost_called"};
const eng::Name k_start_action{"start_action"};

// The object and its active descendants, depth first, parents first.
void add_subtree(eng::SceneObject* o, std::vector<eng::Ref<eng::SceneObject>>& out) {
  // An inactive object ends the walk for its whole branch.
  if (!o->active_in_hierarchy()) return;
  out.emplace_back(o);
  for (eng::SceneObject* c : o->children()) add_subtree(c, out);
}

}  // namespace

void waypoint_mover::start() {
  collect_way_points();
  next_pt();
}

void waypoint_mover::collect_way_points() {
  // Cleared before the container is looked up, so without a container the list stays empty and
  // next_pt() stops the mover.
  way_points.clear();
  eng::SceneObject* container =
      world().find_with_tag(is_boat() ? k_boat_wandering_pos : k_heli_wandering_pos);
  if (!container) {
    eng::log_debug("heli_wandering_pos Container Could not found");
    return;
  }
  add_subtree(container, way_points);
}

void waypoint_mover::next_pt() {
  const int n = static_cast<int>(way_points.size());
  // Entry 0 is the container; the first live waypoint after the current one
  // is the target (a removed waypoint is passed over).
  eng::SceneObject* wp = nullptr;
  // With n = 4 and rand_pt = 2 the tries visit 3, 1, 2: the current waypoint comes last, so a lone
  // survivor is targeted again. With n of 0 or 1 there are no tries.
  int idx = rand_pt;
  for (int tries = 0; tries < n - 1 && !wp; ++tries) {
    idx = idx + 1 >= n ? 1 : idx + 1;
    wp = way_points[idx].get();
  }
  if (!wp) {
    is_moving = false;
    eng::log_warning("AMBIENT", "{}: no waypoint to go to; it stays where it is", object()->name());
    return;
  }
  rand_pt = current_pt = idx;
  current_target = wp->position();
  // Set before the env check, so a missing env costs only the speed and flags, not the movement.
  is_moving = true;
  eng::SceneObject* env = world().find_with_tag(k_env);
  if (!env) {
    eng::log_debug("Bird_Movement_1 ::: Not able to get env");
    return;
  }
  if (!is_boat()) world().send_message(env, k_show_enemy, {}, false);
  take_speed_and_flags(wp, env);
}

void waypoint_mover::take_speed_and_flags(eng::SceneObject* wp, eng::SceneObject* env) {
  const speed_giver* sg = wp->get_component<speed_giver>();
  if (!sg) {
    eng::log_warning("AMBIENT", "waypoint {} has no speed_giver; speed and flags kept", wp->path());
    return;
  }
  // During a boost a plain waypoint of speed 5 leaves the mover at 10; an interjection point of
  // speed 5 slows it to 5 and clears the boost.
  if (sg->interjection_point) {
    chasing_speed = sg->speed;
    if (increase_speed_bool) {
      increase_speed_bool = false;
      if (is_boat()) world().send_message(env, k_show_enemy, {}, false);
    }
  } else {
    chasing_speed = increase_speed_bool ? kBoostSpeed : sg->speed;
  }
  can_alert_local = sg->can_alert;
  can_fail_level_local = sg->can_fail_level;
}

void waypoint_mover::increase_speed() {
  increase_speed_bool = true;
  chasing_speed = kBoostSpeed;
}

bool waypoint_mover::paused() const {
  if (golden_effect_controller::is_golden_bullet || tutorial::is_tut_running) return true;
  return is_boat() && GameManager::level_no <= 1;  // 0 is "not set", read as level 1
}

void waypoint_mover::update() {
  if (paused() || !is_moving) return;
  eng::SceneObject* self = object();
  const float dt = world().delta_time();
  eng::Vec3 to_target = current_target - self->position();
  // At the target itself there is no direction to look along. Otherwise a 1/60 s frame with
  // damping 0.9 closes 1.5 % of the turn.
  if (to_target.sqr_length() > 0)
    self->set_rotation(eng::slerp(self->rotation(), eng::Quat::look_rotation(to_target), dt * damping));
  self->set_position(self->position() + self->forward() * (chasing_speed * dt));

  float d2 = (current_target - self->position()).sqr_length();
  // At speed 10 and 60 frames a second the mover covers about 0.83 units between checks, well
  // inside the arrival radius.
  if (++frame_counter >= kCheckEvery) {
    frame_counter = 0;
    if (d2 < kArriveDistance * kArriveDistance) arrived();
  } else if (d2 < 1e-10f) {
    is_moving = false;
    next_pt();
  }
}

void waypoint_mover::arrived() {
  is_moving = false;
  if (can_fail_level_local)
    if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui))
      world().send_message(gui, k_game_lost_called);
  if (can_alert_local) {
    std::vector<eng::SceneObject*> soldiers;
    world().find_all_with_tag(k_enemy_soldier, soldiers);
    for (eng::SceneObject* s : soldiers) world().send_message(s, k_start_action, {}, false);
  }
  next_pt();
}

// The two ops let other objects call next_pt and increase_speed by name.
void waypoint_mover::reflect(eng::ClassBuilder<waypoint_mover>& c) {
  c.field("way_points", &waypoint_mover::way_points)
      .field("chasing_speed", &waypoint_mover::chasing_speed)
      .field("damping", &waypoint_mover::damping)
      .field("current_pt", &waypoint_mover::current_pt)
      .field("rand_pt", &waypoint_mover::rand_pt)
      .field("current_target", &waypoint_mover::current_target)
      .field("is_moving", &waypoint_mover::is_moving)
      .field("frame_counter", &waypoint_mover::frame_counter)
      .field("can_alert_local", &waypoint_mover::can_alert_local)
      .field("can_fail_level_local", &waypoint_mover::can_fail_level_local)
      .field("slow_speed", &waypoint_mover::slow_speed)
      .field("increase_speed_bool", &waypoint_mover::increase_speed_bool)
      .op("next_pt", &waypoint_mover::next_pt)
      .op("increase_speed", &waypoint_mover::increase_speed);
}

ENG_REGISTER(waypoint_mover);
