// game_manager.cpp - mission counters, the end decision and the revive hand-shake.
#include "mission/game_manager.h"

#include "platform/world.h"
#include "weapons/gun.h"

// Holds the mission's shared counters and decides once how the mission ends. Wins and escapes
// reach call_game_end() after a short delay, the player's death at once; the first to arrive sets
// game_end_called and game_over, and the result message follows one delay later. A revive clears
// both flags, so the mission can end again. The counters and game_over are static and outlive the
// object, which is why activation resets them.
int GameManager::level_no = 0;
int GameManager::soldier_killed = 0;
int GameManager::heli_destroyed = 0;
int GameManager::humvee_destroyed = 0;
int GameManager::level_start_count = 0;
bool GameManager::waves_completed = false;
bool GameManager::game_over = false;

namespace {
constexpr float k_step_delay = 0.4f;
const eng::Name k_call_game_end{"call_game_end"};
const eng::Name k_send_msg_for_game_end{"send_msg_for_game_end"};
const eng::Name k_send_msg_for_reswpan{"send_msg_for_reswpan"};
const eng::Name k_game_is_ended{"game_is_ended"};
const eng::Name k_player_respwan{"player_respwan"};
const eng::Name k_Respwan_The_Player{"Respwan_The_Player"};
const eng::Name k_play_mission_accomplished{"play_mission_accomplished"};
const eng::Name k_play_generic_mission_fail{"play_generic_mission_fail"};
const eng::Name k_Player{"Player"};
const eng::Name k_interactive_sound{"interactive_sound"};
}  // namespace

// Clears the last mission's results. level_no and level_start_count are kept, as they are not
// results of a single mission.
void GameManager::on_enable() {
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  waves_completed = false;
  game_over = false;
  is_game_end = false;
  // Head shots and shots are the mission's, whatever guns are started or switched.
  Gun::head_shot_count = 0;
  Gun::shots_fired = Gun::shots_on_target = 0;
  end_reason = k_not_lost;
}

// The verdict is set now, but the mission ends only when the delayed call runs, 0.4 s later.
void GameManager::game_win_called() {
  is_game_status = true;
  invoke(k_call_game_end, k_step_delay);
}

void GameManager::game_lost_called() {
  is_game_status = false;
  // Once the mission has ended its reason stands: an enemy escaping after the player's death does
  // not replace k_killed.
  if (!game_end_called) end_reason = k_enemy_escaped;
  invoke(k_call_game_end, k_step_delay);
}

void GameManager::player_dead() {
  is_game_status = false;
  if (!game_end_called) end_reason = k_killed;
  // Called directly, without the delay used for a win or an escape, so game_over is set at once.
  call_game_end();
}

bool GameManager::is_game_ended() { return game_end_called; }

void GameManager::call_game_end() {
  // Several endings can be under way together, such as a delayed win and a death; only the first
  // to get here counts until a revive.
  if (game_end_called) return;
  game_end_called = true;
  game_over = true;
  // The result goes out 0.4 s after game_over is set, which makes about 0.8 s from a win and 0.4 s
  // from a death.
  invoke(k_send_msg_for_game_end, k_step_delay);
  if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
    world().send_message(
        voice, is_game_status ? k_play_mission_accomplished : k_play_generic_mission_fail);
}

void GameManager::send_msg_for_game_end() { send_message(k_game_is_ended, is_game_status); }

void GameManager::player_respwaned() {
  is_game_status = true;
  end_reason = k_not_lost;
  // Comes before the message to the player, so game_over is already off when the player is told to
  // come back.
  call_for_respwan();
  if (eng::SceneObject* player = world().find_with_tag(k_Player))
    world().send_message(player, k_Respwan_The_Player);
}

void GameManager::call_for_respwan() {
  // Only an ended mission can be resumed; a repeated call finds the flag cleared and sends no
  // second message.
  if (!game_end_called) return;
  game_end_called = false;
  // The fight resumes: soldiers, vehicles, the player's gun and the radio
  // chatter all stop at game_over, and the mission can be lost again.
  game_over = false;
  invoke(k_send_msg_for_reswpan, k_step_delay);
}

void GameManager::send_msg_for_reswpan() { send_message(k_player_respwan); }

void GameManager::reflect(eng::ClassBuilder<GameManager>& c) {
  c.static_field("level_no", &GameManager::level_no)
      .static_field("soldier_killed", &GameManager::soldier_killed)
      .field("end_reason", &GameManager::end_reason)
      .static_field("heli_destroyed", &GameManager::heli_destroyed)
      .static_field("humvee_destroyed", &GameManager::humvee_destroyed)
      .static_field("level_start_count", &GameManager::level_start_count)
      .static_field("waves_completed", &GameManager::waves_completed)
      .static_field("game_over", &GameManager::game_over)
      .field("game_end_called", &GameManager::game_end_called)
      .field("is_game_status", &GameManager::is_game_status)
      .field("is_game_end", &GameManager::is_game_end)
      .op("game_win_called", &GameManager::game_win_called)
      .op("game_lost_called", &GameManager::game_lost_called)
      .op("player_dead", &GameManager::player_dead)
      .op("player_respwaned", &GameManager::player_respwaned)
      .op("is_game_ended", &GameManager::is_game_ended)
      .op("call_game_end", &GameManager::call_game_end)
      .op("send_msg_for_game_end", &GameManager::send_msg_for_game_end)
      .op("call_for_respwan", &GameManager::call_for_respwan)
      .op("send_msg_for_reswpan", &GameManager::send_msg_for_reswpan);
}

ENG_REGISTER(GameManager);
