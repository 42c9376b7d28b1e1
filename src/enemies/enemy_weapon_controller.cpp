// enemy_weapon_controller.cpp
#include "enemies/enemy_weapon_controller.h"

#include "enemies/enemy_bullet_mover.h"
#include "enemies/play_mode.h"
#include "enemies/soldier_behaviour.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {
// Aims and fires a vehicle's gun. While the mission is in play, each update turns the gun to the
// stored player position, then either runs a shot step or tests the distance that sets can_fire.
// The shot step paces itself by next_fire_time and fire_rate, fires a bullet or a rocket, and lets
// switch_mode draw the next weapon. Shots go to player_pos, which is read at start and again
// whenever get_player_pos is called.
const eng::Name k_Player{"Player"};
const eng::Name k_MainCamera{"MainCamera"};
const eng::Name k_play_under_heavy_fire{"play_under_heavy_fire"};
}  // namespace

void enemy_weapon_controller::start() {
  get_player_pos();
  if (has_rocket) {
    // The configured rate is saved because fire_rate itself is overwritten at each draw between
    // bullets and rockets.
    simple_fire_rate = fire_rate;
    rocket_fire_rate = k_rocket_rate;
    fire_rocket_on = eng::rng().range(0, 2) == 1;
    fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
  }
  hud_ = find_hud(world());
}

void enemy_weapon_controller::get_player_pos() {
  player = world().find_with_tag(k_Player);
  if (player) player_pos = player->position();
}

void enemy_weapon_controller::update() {
  // Like the soldiers, the gun holds its fire while the kill camera or an
  // automatic shot plays and once the mission is decided.
  if (!mission_in_play(hud_.get()) || !soldier_behaviour::mission_allows_action() ||
      soldier_behaviour::golden_bullet_running())
    return;
  // A target closer than a millionth of a unit gives no usable direction to look in.
  if ((player_pos - object()->position()).sqr_length() > 1e-12f) object()->look_at(player_pos);
  if (can_fire) {
    shot_step(static_cast<float>(world().time().time));
    return;
  }
  // Only idle frames count here; once can_fire is set, the distance is not tested again.
  if (++counter % 5 != 0) return;
  // The range is measured from the topmost parent, not from the gun.
  eng::SceneObject* root = object();
  while (root->parent()) root = root->parent();
  if (player && eng::distance(player->position(), root->position()) < min_distance) can_fire = true;
}

void enemy_weapon_controller::shot_step(float t) {
  // One call fires at most one shot, so a slow frame rate also limits the bursts.
  if (t <= next_fire_time + fire_rate) return;
  if (!has_rocket) {
    fire(bullet, t, false);
  } else if (!fire_rocket_on) {
    fire(bullet, t, false);
    ++number_of_fire;
    // The count runs on across bursts, so the camera is told only about the first bullet.
    if (++bullet_counter == 1)
      if (eng::SceneObject* cam = world().find_with_tag(k_MainCamera))
        world().send_message(cam, k_play_under_heavy_fire, {}, false);
    switch_mode(k_burst);
  } else {
    fire(rocket, t, true);
    ++number_of_fire;
    switch_mode(1);
  }
}

void enemy_weapon_controller::fire(const eng::PrefabRef& what, float t, bool face) {
  // Holds the time of the last shot. It is set before the checks, so a failed shot also waits a
  // full interval.
  next_fire_time = t;
  if (!what || bullet_pos.empty()) {
    eng::log_debug("ENEMY", "{}: gun has no {} template or muzzle", object()->name(), face ? "rocket" : "bullet");
    return;
  }
  eng::SceneObject* muzzle = bullet_pos[static_cast<size_t>(eng::rng().range(0, static_cast<int>(bullet_pos.size())))].get();
  if (!muzzle) return;
  eng::SceneObject* shot = world().instantiate(what, muzzle->position(), eng::Quat::identity());
  if (!shot) return;
  // The upper bound is exclusive, so each offset is 0 to 3 whole units: a player at (10, 2, 5) may
  // be aimed at as (13, 4, 5).
  float dx = static_cast<float>(eng::rng().range(0, 4));
  float dy = static_cast<float>(eng::rng().range(0, 4));
  eng::Vec3 aim = player_pos + eng::Vec3(dx, dy, 0);
  if (auto* mover = shot->get_component<enemy_bullet_mover>()) mover->aim_at(aim);
  if (face && (aim - shot->position()).sqr_length() > 1e-12f) shot->look_at(aim);
}

// The draw may pick the same weapon again, so 50 bullets can be followed by another 50.
void enemy_weapon_controller::switch_mode(int limit) {
  if (number_of_fire < limit) return;
  number_of_fire = 0;
  fire_rocket_on = eng::rng().range(0, 2) == 1;
  fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
}

void enemy_weapon_controller::reflect(eng::ClassBuilder<enemy_weapon_controller>& c) {
  c.field("fire_rate", &enemy_weapon_controller::fire_rate)
      .field("min_distance", &enemy_weapon_controller::min_distance)
      .field("bullet", &enemy_weapon_controller::bullet)
      .field("rocket", &enemy_weapon_controller::rocket)
      .field("bullet_pos", &enemy_weapon_controller::bullet_pos)
      .field("has_rocket", &enemy_weapon_controller::has_rocket)
      .field("player", &enemy_weapon_controller::player)
      .field("player_pos", &enemy_weapon_controller::player_pos)
      .field("can_fire", &enemy_weapon_controller::can_fire)
      .field("next_fire_time", &enemy_weapon_controller::next_fire_time)
      .field("simple_fire_rate", &enemy_weapon_controller::simple_fire_rate)
      .field("rocket_fire_rate", &enemy_weapon_controller::rocket_fire_rate)
      .field("fire_rocket_on", &enemy_weapon_controller::fire_rocket_on)
      .field("number_of_fire", &enemy_weapon_controller::number_of_fire)
      .field("bullet_counter", &enemy_weapon_controller::bullet_counter)
      .field("counter", &enemy_weapon_controller::counter)
      .op("start_firing", &enemy_weapon_controller::start_firing)
      .op("get_player_pos", &enemy_weapon_controller::get_player_pos);
}

ENG_REGISTER(enemy_weapon_controller);
