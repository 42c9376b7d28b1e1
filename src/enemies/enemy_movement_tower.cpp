// enemy_movement_tower.cpp
#include "enemies/enemy_movement_tower.h"

#include "enemies/enemy_attacking_tower.h"

namespace {
const eng::Name k_being_hit{"being_hit"};
const eng::Name k_running{"running"};
constexpr float k_post_reached = 5.f;
}  // namespace

// Detached first, so a former parent no longer carries the soldier along. With is_para set,
// nothing begins until start_action() is called from elsewhere.
void enemy_movement_tower::begin() {
  object()->detach();
  if (!is_para) start_action();
}

// Without a post the attack is enabled at once; with one the soldier runs there first and
// frame_stops() enables it on arrival. The spawn id is passed on in both cases.
void enemy_movement_tower::start_action() {
  if (is_normal_moving && !is_chukanna) {
    is_normal_moving = false;
    play_first_reaction();
  }
  set_bool(k_being_hit, false);
  auto* attack = get_component<enemy_attacking_tower>();
  if (!attack) return;
  if (!pos_to_shoot) {
    attack->set_enabled(true);
  } else {
    set_bool(k_running, true);
    approaching = true;
  }
  attack->my_spawn_id(my_spawn_id_is);
}

// The approach runs before the golden-bullet guard, so a soldier on its way
// to its post keeps running during a kill camera.
bool enemy_movement_tower::frame_stops() {
  // Scaled by frame time so that the pace does not depend on frame rate: a speed of 3 and a frame
  // of 0.02 s give a step of 0.06.
  step = speed * world().delta_time();
  if (approaching) {
    if (eng::SceneObject* post = pos_to_shoot.get()) {
      step_towards(post->position(), step);
      // Measured after the step, so arrival within 5 units is noticed in the same frame. This
      // behaviour then switches itself off and returns true to end the frame.
      if (distance_to(post->position()) < k_post_reached) {
        approaching = false;
        if (auto* attack = get_component<enemy_attacking_tower>()) attack->set_enabled(true);
        set_enabled(false);
        return true;
      }
    } else {
      approaching = false;
    }
  }
  return golden_bullet_running();
}

void enemy_movement_tower::hand_over() {
  if (auto* attack = get_component<enemy_attacking_tower>()) {
    attack->set_enabled(true);
    attack->my_spawn_id(my_spawn_id_is);
  }
}

void enemy_movement_tower::reflect(eng::ClassBuilder<enemy_movement_tower>& c) {
  c.field("pos_to_shoot", &enemy_movement_tower::pos_to_shoot)
      .field("is_para", &enemy_movement_tower::is_para)
      .field("step", &enemy_movement_tower::step)
      .field("approaching", &enemy_movement_tower::approaching);
}

ENG_REGISTER_BASE(enemy_movement_tower, route_patroller);
