// air_strike_movement.h - the jet of an air strike flying over the field.
//
// On a jet placed by the scene (inactive until the scene shows it). Before
// its first frame the jet lines up on the player (tagged "Player"): with v
// the world forward (0, 0, 1) expressed in the jet's own axes, it is placed
// 50 v behind the player, facing it, and will fly to 150 v beyond; the radio
// call is asked for (play_request_air_support to "interactive_sound"). After
// 1.5 s it flies at 120 units per second. On its first moving frame it strikes:
// 4000 damage to every "Enemy" (helicopters, vehicles) and, one every 0.1 s,
// die_with_air_strike to each soldier living when the strike began. The jet
// removes itself 8 s after it appeared, player or not ("Player not found" is
// logged when there is none).
//
// The jet's model may sit above its root (the root's path runs through the
// player's position).
#pragma once

#include "platform/coroutine.h"
#include "platform/world.h"

class air_strike_movement : public eng::Behaviour {
 public:
  static constexpr float kBehind = 50, kBeyond = 150;  // units along v
  static constexpr float kSpeed = 120;                  // units per second
  static constexpr float kStartDelay = 1.5f, kLifetime = 8;
  static constexpr float kStrikeInterval = 0.1f;
  static constexpr float kEnemyDamage = 4000;

  eng::Ref<eng::SceneObject> player_trans;
  eng::Vec3 start_pos{}, final_pos{};
  bool can_move = false;
  bool call_destruction = false;  // the strike has been called

  void start() override;
  void update() override;
  void make_runable() { can_move = true; }

  static void reflect(eng::ClassBuilder<air_strike_movement>& c);

 private:
  eng::Task strike_soldiers();
};
