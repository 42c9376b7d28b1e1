// The end decision, its delays and the revive hand-shake.
#include <gtest/gtest.h>

#include <functional>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "mission_probe.h"
#include "weapons/gun.h"

namespace {

using gametest::GameWorld;
using missiontest::heard;
using missiontest::heard_named;

// GameManager shares its object with a probe, so messages it sends to its own object are logged
// under ingamegui. The other two probes stand for the player and the voice player.
constexpr const char* kScene = R"({"objects": [
  {"name": "ingamegui", "tag": "ingamegui",
   "components": [{"type": "GameManager"}, {"type": "mission_probe"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "mission_probe"}]},
  {"name": "voice", "tag": "interactive_sound", "components": [{"type": "mission_probe"}]}]})";

struct Mission {
  GameWorld g;
  GameManager* gm = nullptr;
  Mission() {
    // The log outlives a Mission, and the timing test builds one per case; entries left from the
    // case before would spoil its counts.
    heard.clear();
    EXPECT_TRUE(g->add_scene_from_text(kScene, "mission"));
    gm = g.find<GameManager>("ingamegui");
  }
  // Runs until frame `last`, making each report at the start of its frame.
  void run(std::vector<std::pair<int, std::function<void(GameManager&)>>> reports, int last) {
    // Runs last + 1 frames. Reports due at the same frame are made in list order, and one due
    // after `last` is not made.
    for (int f = 0; f <= last; ++f) {
      for (auto& [at, report] : reports)
        if (at == f) report(*gm);
      g.frames(1);
    }
  }
};

const auto win = [](GameManager& m) { m.game_win_called(); };
const auto loss = [](GameManager& m) { m.game_lost_called(); };
const auto death = [](GameManager& m) { m.player_dead(); };

// A win or an escape waits 24 frames for the end step and 24 more for the message, 48 in all; a
// death takes the end step at once. A death 12 frames after a win cuts the first wait short, so
// the message comes at 12 + 24 = 36. The voice line is chosen at the end step but the result is
// read with the message, so a death at 0 and a win at 12 give the fail line with a won result.
TEST(GameManager, EndMessageTimingAndOutcome) {
  // Frames of 1/60 s: 24 frames are 0.4 s. A report made at the start of
  // frame f is seen as made at time f / 60.
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::function<void(GameManager&)>>> reports;
    uint64_t message_frame;
    bool won;
    const char* voice;
  };
  const Case cases[] = {
      {"win: 0.8 s", {{0, win}}, 48, true, "play_mission_accomplished"},
      {"loss by escape: 0.8 s", {{0, loss}}, 48, false, "play_generic_mission_fail"},
      {"death: 0.4 s", {{0, death}}, 24, false, "play_generic_mission_fail"},
      {"win then death within 0.4 s ends lost", {{0, win}, {12, death}}, 36, false,
       "play_generic_mission_fail"},
      {"a win after the end step decides the results", {{0, death}, {12, win}}, 24, true,
       "play_generic_mission_fail"},
      {"two deaths, one message", {{0, death}, {30, death}, {60, win}}, 24, false,
       "play_generic_mission_fail"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Mission m;
    m.run(k.reports, 120);
    auto ends = heard_named("game_is_ended");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].object, "ingamegui");
    EXPECT_EQ(ends[0].frame, k.message_frame);
    EXPECT_EQ(ends[0].arg, k.won ? 1 : 0);
    auto voices = missiontest::heard_by("voice");
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].message, k.voice);
    EXPECT_EQ(voices[0].frame + 24, k.message_frame) << "voice line with the end step";
    EXPECT_TRUE(GameManager::game_over);
    EXPECT_TRUE(m.gm->is_game_ended());
  }
}

// World time drives both waits: 10 frames before the freeze and 38 after it make the 48 a win
// needs. The 120 frozen frames move only the frame number, to 10 + 120 + 38 = 168.
TEST(GameManager, TheDelaysStopWhileTheWorldIsFrozen) {
  Mission m;
  m.gm->game_win_called();
  m.g.frames(10);
  m.g->set_time_scale(0);
  m.g.frames(120);
  EXPECT_TRUE(heard_named("game_is_ended").empty());
  EXPECT_FALSE(m.gm->is_game_ended());
  m.g->set_time_scale(1);
  m.g.frames(38);
  ASSERT_EQ(heard_named("game_is_ended").size(), 1u);
  EXPECT_EQ(heard_named("game_is_ended")[0].frame, 168u);
}

TEST(GameManager, ReviveReopensTheEndAndResumesAfterADelay) {
  Mission m;
  // The first message comes at 24. The revive at 60 reaches the player at once and resumes play at
  // 60 + 24 = 84; the death at 120 falls after that, and its message comes at 144.
  m.run({{0, death}, {60, [](GameManager& g) { g.player_respwaned(); }}, {120, death}}, 180);
  auto player = missiontest::heard_by("Player");
  ASSERT_EQ(player.size(), 1u);
  EXPECT_EQ(player[0].message, "Respwan_The_Player");
  EXPECT_EQ(player[0].frame, 60u);
  auto resumed = heard_named("player_respwan");
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0].object, "ingamegui");
  EXPECT_EQ(resumed[0].frame, 84u);
  // The latch was cleared, so the next death ends the mission again.
  auto ends = heard_named("game_is_ended");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].frame, 144u);
  EXPECT_EQ(ends[1].arg, 0);
}

// With no end to undo, the player still gets the revive, but no resume message follows within 60
// frames, well past the usual 24.
TEST(GameManager, ARevivePlayedBeforeAnyEndOnlyHealsThePlayer) {
  Mission m;
  m.run({{0, [](GameManager& g) { g.player_respwaned(); }}}, 60);
  EXPECT_EQ(missiontest::heard_by("Player").size(), 1u);
  EXPECT_TRUE(heard_named("player_respwan").empty());
  EXPECT_TRUE(m.gm->is_game_status);
  EXPECT_FALSE(m.gm->is_game_ended());
}

TEST(GameManager, AReviveResumesTheFight) {
  Mission m;
  m.run({{0, death}, {60, [](GameManager& g) { g.player_respwaned(); }}}, 90);
  EXPECT_FALSE(m.gm->is_game_ended());
  EXPECT_TRUE(m.gm->is_game_status);
  // Soldiers, vehicles, the gun and the chatter all stop at game_over.
  EXPECT_FALSE(GameManager::game_over);
}

// The counters are static and keep the values of the mission before. Planting non-zero values
// shows that loading the scene clears them, before a frame has run.
TEST(GameManager, EnteringAMissionClearsItsCounters) {
  GameManager::soldier_killed = 7;
  GameManager::heli_destroyed = 2;
  GameManager::humvee_destroyed = 1;
  GameManager::game_over = true;
  GameManager::waves_completed = true;
  Gun::head_shot_count = 4;
  Mission m;
  EXPECT_EQ(Gun::head_shot_count, 0);
  EXPECT_EQ(GameManager::soldier_killed, 0);
  EXPECT_EQ(GameManager::heli_destroyed, 0);
  EXPECT_EQ(GameManager::humvee_destroyed, 0);
  EXPECT_FALSE(GameManager::game_over);
  EXPECT_FALSE(GameManager::waves_completed);
  EXPECT_FALSE(m.gm->is_game_end);
}

}  // namespace
