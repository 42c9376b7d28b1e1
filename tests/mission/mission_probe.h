// Records the messages the mission behaviours send, with the frame they arrive in.
#pragma once

#include <string>
#include <vector>

#include "platform/world.h"

namespace missiontest {

struct Heard {
  std::string object, message;
  int arg;  // bool or int argument, -1 without one
  uint64_t frame;
};
extern std::vector<Heard> heard;

class mission_probe : public eng::Behaviour {
 public:
  void note(const char* message, int arg = -1) {
    heard.push_back({object()->name(), message, arg, world().time().frame_count});
  }
  void game_is_ended(bool won) { note("game_is_ended", won); }
  void player_respwan() { note("player_respwan"); }
  void Respwan_The_Player() { note("Respwan_The_Player"); }
  void play_mission_accomplished() { note("play_mission_accomplished"); }
  void play_generic_mission_fail() { note("play_generic_mission_fail"); }
  void play_kill_them_all() { note("play_kill_them_all"); }
  void ShowInterstitial(int type) { note("ShowInterstitial", type); }
  static void reflect(eng::ClassBuilder<mission_probe>& c);
};

// The messages heard so far by one object, or with one name.
std::vector<Heard> heard_by(const std::string& object);
std::vector<Heard> heard_named(const std::string& message);

}  // namespace missiontest
