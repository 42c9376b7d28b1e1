// game_manager.h - the mission's counters and its end decision.
//
// GameManager sits on the object tagged "ingamegui", beside the HUD
// (InGameGUI); the messages it sends to its own object reach the HUD there.
// It turns the first win, loss or death report of a mission into one
// `game_is_ended` message after fixed delays in scaled time:
//   win or loss by escape: end step 0.4 s after the report, message 0.4 s later
//   player death:          end step at once, message 0.4 s later
// The end step sets a latch, so later reports change the stored outcome but
// send no second message; the message carries the outcome held when it goes.
// A revive clears the latch and, 0.4 s later, tells the HUD to resume.
#pragma once

#include "platform/object.h"

class GameManager : public eng::Behaviour {
 public:
  // --- mission statics (process-wide; they survive scene changes)
  // Level being played, 1-based; 0 means not set and is read as 1.
  static int level_no;
  // Kills in this mission, counted by the enemy behaviours.
  static int soldier_killed;
  static int heli_destroyed;
  static int humvee_destroyed;
  // Incremented at each mission start; nothing reads it.
  static int level_start_count;
  // Reset at mission start; nothing sets it.
  static bool waves_completed;
  // Set when the end decision is taken; behaviours that stop at the end read it.
  static bool game_over;

  // --- instance
  bool game_end_called = false;  // the end latch
  bool is_game_status = false;   // outcome: true won (also while resuming after a revive)
  bool is_game_end = false;      // cleared at mission start
  // Why a mission was lost, for the failure panel: the first report of a loss.
  static constexpr int k_not_lost = 0, k_killed = 1, k_enemy_escaped = 2;
  int end_reason = k_not_lost;

  void on_enable() override;

  // Reports.
  void game_win_called();   // the last wave is gone
  void game_lost_called();  // an escaping enemy or target got away
  void player_dead();       // the player's health ran out
  void player_respwaned();  // the player bought or earned a revive
  // The end latch.
  bool is_game_ended();

  // Steps run as scheduled calls by name.
  void call_game_end();
  void send_msg_for_game_end();
  void call_for_respwan();
  void send_msg_for_reswpan();

  static void reflect(eng::ClassBuilder<GameManager>& c);
};
