// air_strike_movement.cpp
#include "weapons/air_strike_movement.h"

#include <vector>

#include "platform/log.h"

namespace {
// Flies the jet along a straight line through the player's position and sets off the strike once.
// start() fixes both ends of the line and asks for make_runable after a delay; until that sets
// can_move, update() returns early. The first moving frame damages the k_Enemy objects at once and
// hands the soldiers to a coroutine, which spreads their deaths over time while the flight goes
// on.
const eng::Name k_Player{"Player"};
const eng::Name k_Enemy{"Enemy"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_play_request_air_support{"play_request_air_support"};
const eng::Name k_make_runable{"make_runable"};
const eng::Name k_damage_is{"damage_is"};
const eng::Name k_die_with_air_strike{"die_with_air_strike"};
}  // namespace

void air_strike_movement::start() {
  player_trans = world().find_with_tag(k_Player);
  if (eng::SceneObject* player = player_trans.get()) {
    eng::SceneObject* jet = object();
    eng::Vec3 v = jet->inverse_transform_direction(eng::Vec3::forward());
    eng::Vec3 at = player->position();
    // The path is 50 + 150 = 200 units, so at 120 units per second the flight takes about 1.7 s
    // and ends well inside the 8 s lifetime.
    start_pos = at - v * kBehind;
    final_pos = at + v * kBeyond;
    jet->set_position(start_pos);
    // Coinciding points give no direction to face, so the turn is skipped.
    if ((at - start_pos).sqr_length() > 1e-8f) jet->look_at(at);
    if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
      world().send_message(voice, k_play_request_air_support);
    invoke(k_make_runable, kStartDelay);
  } else {
    eng::log_debug("Player not found");
  }
  world().destroy(object(), kLifetime);
}

void air_strike_movement::update() {
  if (!can_move || !player_trans) return;
  eng::SceneObject* jet = object();
  jet->set_position(eng::move_towards(jet->position(), final_pos, kSpeed * world().delta_time()));
  if (call_destruction) return;
  // Set before the strike so that later frames only move the jet.
  call_destruction = true;
  std::vector<eng::SceneObject*> enemies;
  world().find_all_with_tag(k_Enemy, enemies);
  for (eng::SceneObject* e : enemies) world().send_message(e, k_damage_is, kEnemyDamage);
  start_coroutine(strike_soldiers());
}

eng::Task air_strike_movement::strike_soldiers() {
  std::vector<eng::SceneObject*> found;
  world().find_all_with_tag(k_enemy_soldier, found);
  // Held as Refs because a soldier may be destroyed during the waits; each is tested again before
  // its message.
  std::vector<eng::Ref<eng::SceneObject>> soldiers(found.begin(), found.end());
  for (size_t i = 0; i < soldiers.size(); ++i) {
    if (i > 0) co_await eng::wait_seconds(kStrikeInterval);
    if (soldiers[i]) world().send_message(soldiers[i].get(), k_die_with_air_strike, {}, false);
  }
}

void air_strike_movement::reflect(eng::ClassBuilder<air_strike_movement>& c) {
  c.field("player_trans", &air_strike_movement::player_trans)
      .field("start_pos", &air_strike_movement::start_pos)
      .field("final_pos", &air_strike_movement::final_pos)
      .field("can_move", &air_strike_movement::can_move)
      .field("call_destruction", &air_strike_movement::call_destruction)
      .op("make_runable", &air_strike_movement::make_runable);
}

ENG_REGISTER(air_strike_movement);
