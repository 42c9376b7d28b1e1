// bird_movement_1.cpp
#include "ambient/bird_movement_1.h"

#include "ambient/speed_giver.h"
#include "mission/tutorial.h"
#include "platform/log.h"
#include "weapons/golden_effect_controller.h"

namespace {
const eng::Name k_heli_wandering_pos{"heli_wandering_pos"};
const eng::Name k_env{"env"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_show_enemy{"show_enemy"};
const eng::Name k_game_lost_called{"game_lost_called"};
const eng::Name k_start_action{"start_action"};

void add_subtree(eng::SceneObject* o, std::vector<eng::Ref<eng::SceneObject>>& out) {
  out.emplace_back(o);
  for (eng::SceneObject* c : o->children()) add_subtree(c, out);
}
}  // namespace

void bird_movement_1::collect_way_points(const eng::World& w, eng::Name tag,
                                         std::vector<eng::Ref<eng::SceneObject>>& out) {
  out.clear();
  if (eng::SceneObject* container = w.find_with_tag(tag)) add_subtree(container, out);
}

void bird_movement_1::start() {
  collect_way_points(world(), k_heli_wandering_pos, way_points);
  if (way_points.empty()) {
    eng::log_debug("heli_wandering_pos Container Could not found");
    return;
  }
  next_pt();
}

void bird_movement_1::next_pt() {
  if (way_points.size() < 2) return;  // the container alone: nowhere to fly
  ++rand_pt;
  if (rand_pt >= static_cast<int>(way_points.size())) rand_pt = 1;
  current_pt = rand_pt;
  eng::SceneObject* point = way_points[static_cast<size_t>(rand_pt)].get();
  if (!point) return;
  current_target = point->position();
  is_moving = true;
  eng::SceneObject* env = world().find_with_tag(k_env);
  if (!env) {
    eng::log_debug("Bird_Movement_1 ::: Not able to get env");
    return;
  }
  world().send_message(env, k_show_enemy);
  take_point_settings(point);
}

void bird_movement_1::take_point_settings(eng::SceneObject* point) {
  auto* g = point->get_component<speed_giver>();
  if (!g) {
    can_alert_local = can_fail_level_local = false;
    return;
  }
  if (g->interjection_point) {
    chasing_speed = g->speed;
    increase_speed_bool = false;
  } else {
    chasing_speed = increase_speed_bool ? k_boost_speed : g->speed;
  }
  can_alert_local = g->can_alert;
  can_fail_level_local = g->can_fail_level;
}

void bird_movement_1::increase_speed() {
  increase_speed_bool = true;
  chasing_speed = k_boost_speed;
}

void bird_movement_1::update() {
  if (golden_effect_controller::is_golden_bullet || tutorial::is_tut_running || !is_moving) return;
  float dt = world().delta_time();
  eng::SceneObject* self = object();
  eng::Vec3 to_target = current_target - self->position();
  if (to_target.sqr_length() > 1e-12f)
    self->set_rotation(eng::slerp(self->rotation(), eng::Quat::look_rotation(to_target), dt * damping));
  self->set_position(self->position() + self->forward() * (chasing_speed * dt));
  eng::Vec3 left = current_target - self->position();
  if (++frame_counter % 5 == 0) {
    if (left.length() <= k_arrival) arrive();
  } else if (left.sqr_length() < 1e-10f) {
    is_moving = false;
    next_pt();
  }
}

void bird_movement_1::arrive() {
  is_moving = false;
  if (can_fail_level_local)
    if (eng::SceneObject* gui = world().find_with_tag(k_ingamegui)) world().send_message(gui, k_game_lost_called);
  if (can_alert_local) {
    std::vector<eng::SceneObject*> soldiers;
    world().find_all_with_tag(k_enemy_soldier, soldiers);
    for (eng::SceneObject* s : soldiers) world().send_message(s, k_start_action, {}, false);
  }
  next_pt();
}

void bird_movement_1::reflect(eng::ClassBuilder<bird_movement_1>& c) {
  c.field("way_points", &bird_movement_1::way_points)
      .field("chasing_speed", &bird_movement_1::chasing_speed)
      .field("damping", &bird_movement_1::damping)
      .field("current_pt", &bird_movement_1::current_pt)
      .field("rand_pt", &bird_movement_1::rand_pt)
      .field("current_target", &bird_movement_1::current_target)
      .field("is_moving", &bird_movement_1::is_moving)
      .field("frame_counter", &bird_movement_1::frame_counter)
      .field("can_alert_local", &bird_movement_1::can_alert_local)
      .field("can_fail_level_local", &bird_movement_1::can_fail_level_local)
      .field("slow_speed", &bird_movement_1::slow_speed)
      .field("increase_speed_bool", &bird_movement_1::increase_speed_bool)
      .op("next_pt", &bird_movement_1::next_pt)
      .op("increase_speed", &bird_movement_1::increase_speed);
}

ENG_REGISTER(bird_movement_1);
