// enemy_attacking_tower.cpp
#include "enemies/enemy_attacking_tower.h"

#include "enemies/enemy_damage.h"
#include "platform/random.h"
#include "weapons/game_data.h"

namespace {
// Paces a soldier's fire by frames: a shot uses up `wait`, and a delayed true_bool sets it again
// for a later frame. When `temp` has passed the burst's limit, the state's end is awaited instead
// of its beginning. end_burst and after_crouch both ask next_post whether to run on or fire again
// on the spot, so `shoot_pos_int` must not change between them.
const eng::Name k_true_bool{"true_bool"};
const eng::Name k_attack{"attack"};
const eng::Name k_shoot{"shoot"};
const eng::Name k_hide{"hide"};
const eng::Name k_one_farme{"one_farme"};
}  // namespace

void enemy_attacking_tower::start() {
  object()->detach();
  find_anim_controller();
  take_player_and_camera();
  start_attack();
}

int enemy_attacking_tower::draw_burst_size() { return eng::rng().range(2, 5); }

bool enemy_attacking_tower::frame_stops() {
  if (game_data::is_game_end) return true;
  enemy_damage* health = get_component<enemy_damage>();
  return health && health->is_dead;
}

// The draw excludes its upper bound: with max_shooting_allowed 4, each offset is a whole number
// from -4 to 3, so a higher limit also scatters wider.
eng::Vec3 enemy_attacking_tower::draw_aim_point() const {
  int m = max_shooting_allowed;
  float x = static_cast<float>(eng::rng().range(-m, m));
  float y = static_cast<float>(eng::rng().range(-m, m));
  return camera_position() + eng::Vec3{x, y, 0};
}

void enemy_attacking_tower::on_watched_state_seen() {
  // With max_shooting_allowed 2, frames find `temp` at 0, 1, 2 and 3; the fourth resets it and, if
  // it fires, already uses the new aim point.
  if (temp > max_shooting_allowed) {
    temp_pos = draw_aim_point();
    wait_for_anim_start = false;  // from now on the state's end is watched
    temp = 0;
  } else {
    ++temp;
  }
  if (pos_bool) {
    temp_pos = draw_aim_point();
    pos_bool = false;
  }
  if (wait) {
    // Cleared before the golden-bullet test, so a shot due during the kill camera is dropped, not
    // saved up.
    wait = false;
    face(player_position());
    if (!golden_bullet_running()) {
      set_anim_speed(0.7f);
      fire_bullet(temp_pos);
      start_coroutine(flash_muzzle());
    }
  }
  invoke(k_true_bool, 0.005f);
}

void enemy_attacking_tower::true_bool() {
  if (has_anim() && get_bool(k_attack)) wait = true;
}

eng::Task enemy_attacking_tower::flash_muzzle() {
  if (!muzzle) co_return;
  muzzle->set_active(true);
  co_await eng::wait_seconds(0.05f);
  if (muzzle) muzzle->set_active(false);
}

eng::SceneObject* enemy_attacking_tower::next_post() const {
  if (shoot_pos_int < 0 || shoot_pos_int >= static_cast<int>(shoot_point.size())) return nullptr;
  return shoot_point[static_cast<size_t>(shoot_pos_int)].get();
}

// With a post to go to the soldier stops hiding before its crouch, so the
// crouch ends in the run there.
void enemy_attacking_tower::end_burst() {
  set_bool(k_shoot, false);
  if (next_post())
    set_bool(k_hide, false);
  else
    set_bool(k_one_farme, true);
  // A true_bool call may still be pending; finding "attack" false, it leaves `wait` false.
  wait = false;
  set_bool(k_attack, false);
}

void enemy_attacking_tower::after_crouch() {
  eng::SceneObject* post = next_post();
  if (!post) {
    start_attack();
    set_bool(k_one_farme, true);
    return;
  }
  // Advances past the post just taken: with two entries 0, 1, 0. An empty entry returned above, so
  // the index stays on it.
  shoot_pos_int = shoot_pos_int + 1 >= static_cast<int>(shoot_point.size()) ? 0 : shoot_pos_int + 1;
  run_to(post);
  set_bool(k_hide, false);
}

void enemy_attacking_tower::reflect(eng::ClassBuilder<enemy_attacking_tower>& c) {
  c.field("muzzle", &enemy_attacking_tower::muzzle)
      .field("shoot_point", &enemy_attacking_tower::shoot_point)
      .field("shoot_pos_int", &enemy_attacking_tower::shoot_pos_int)
      .field("temp", &enemy_attacking_tower::temp)
      .field("temp_pos", &enemy_attacking_tower::temp_pos)
      .field("pos_bool", &enemy_attacking_tower::pos_bool)
      .field("wait", &enemy_attacking_tower::wait)
      .op("true_bool", &enemy_attacking_tower::true_bool);
}

ENG_REGISTER_BASE(enemy_attacking_tower, post_shooter);
