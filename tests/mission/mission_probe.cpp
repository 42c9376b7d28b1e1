/*
 * Collects the messages that reach probe objects into one shared list and lets a test pick them
 * out by receiver or by message name. The handlers bound in reflect append through note, so both
 * queries return copies in order of arrival.
 */
#include "mission_probe.h"

namespace missiontest {

// Shared by the probes of all worlds, and nothing in the probe empties it: entries from an earlier
// test stay until a test clears them.
std::vector<Heard> heard;

// Handlers are bound by these strings, so each must keep the sender's spelling, "player_respwan"
// included.
void mission_probe::reflect(eng::ClassBuilder<mission_probe>& c) {
  c.op("game_is_ended", &mission_probe::game_is_ended)
      .op("player_respwan", &mission_probe::player_respwan)
      .op("Respwan_The_Player", &mission_probe::Respwan_The_Player)
      .op("play_mission_accomplished", &mission_probe::play_mission_accomplished)
      .op("play_generic_mission_fail", &mission_probe::play_generic_mission_fail)
      .op("play_kill_them_all", &mission_probe::play_kill_them_all)
      .op("ShowInterstitial", &mission_probe::ShowInterstitial);
}
ENG_REGISTER(mission_probe);

std::vector<Heard> heard_by(const std::string& object) {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.object == object) out.push_back(h);
  return out;
}

std::vector<Heard> heard_named(const std::string& message) {
  std::vector<Heard> out;
  for (const Heard& h : heard)
    if (h.message == message) out.push_back(h);
  return out;
}

}  // namespace missiontest
