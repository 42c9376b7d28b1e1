// Waves: release in order, soldiers and their loops, the escape alert by
// level, and the win when no wave is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy_attacking_1.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "mission/wave_manager.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

// A wave soldier that only walks its loop.
const char* kWalker = R"({"objects": [
  {"name": "walker", "tag": "enemy_soldier", "components": [
    {"type": "Animator", "controller": "soldier_wave"}, {"type": "enemy_attacking_1"}]}]})";

// The mission's objects, and an environment whose waves are given as JSON.
std::string mission_text(const std::string& waves, const std::string& wave_refs,
                         const std::string& manager_fields = "") {
  return R"({"objects": [
    {"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "GameManager"},
      {"type": "InGameGUI", "escapingText": {"ref": "ingamegui/escaping"}}],
     "children": [{"name": "escaping", "active": true}]},
    {"name": "starter", "components": [{"type": "game_starter", "play_it_is": true,
      "enemy_templates": ["walker"]}]},
    {"name": "player", "tag": "Player", "position": [0, 0, -30]},
    {"name": "env", "tag": "env", "components": [{"type": "Wave_manager", )" +
         manager_fields + R"(
      "escape_point": {"ref": "env/escape"}, "wave": [)" +
         wave_refs + R"(]}],
     "children": [{"name": "escape", "position": [0, 0, 40]})" +
         waves + R"(]}]})";
}

// Wave `name` with `n` spawn points; point k has children a and b (b with a child c).
std::string wave_text(const std::string& name, int n) {
  std::string pts, refs;
  for (int k = 0; k < n; ++k) {
    std::string p = "p" + std::to_string(k);
    pts += std::string(k ? "," : "") + R"({"name": ")" + p + R"(", "position": [)" +
           std::to_string(4 * k) +
           R"(, 0, 0], "children": [{"name": "a", "position": [0, 0, 5]},
             {"name": "b", "position": [5, 0, 5], "children": [{"name": "c", "position": [0, 0, 3]}]}]})";
    refs += std::string(k ? "," : "") + R"({"ref": "env/)" + name + "/" + p + R"("})";
  }
  return R"(, {"name": ")" + name +
         R"(", "components": [{"type": "ThisPositionPoints", "positionPoints": [)" + refs +
         R"(]}], "children": [)" + pts + "]}";
}

// A mission scene with the given waves, one world per instance.
struct Mission {
  eng::World w{[] {
    eng::WorldConfig c;
    c.data_dir = SNIPER_SOURCE_DATA_DIR;
    return c;
  }()};
  Wave_manager* wm = nullptr;
  explicit Mission(int level) {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    w.add_prefab_from_text("walker", kWalker);
    GameManager::level_no = level;
  }
  void load(const std::string& waves, const std::string& refs, const std::string& fields = "") {
    ASSERT_TRUE(w.add_scene_from_text(mission_text(waves, refs, fields), "wave_mission"));
    w.set_time_scale(1);  // past the start panel
    frames(1);
    wm = w.find_object_of_type<Wave_manager>();
    ASSERT_TRUE(wm);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  std::vector<eng::SceneObject*> soldiers() {
    std::vector<eng::SceneObject*> out;
    w.find_all_with_tag("enemy_soldier", out);
    return out;
  }
  // What the soldier's health behaviour does at a death.
  void kill(eng::SceneObject* s) {
    s->set_tag("dead_soldier");
    wm->CheckForEnemies();
  }
  InGameGUI* gui() { return w.find_object_of_type<InGameGUI>(); }
  eng::SceneObject* escaping_label() { return w.find("ingamegui/escaping"); }
};

struct Waves : ::testing::Test, Mission {
  Waves() : Mission(2) {}
};

TEST_F(Waves, EmptyWaveListWinsAtOnceAndTheResultsFollowAfterPointEightSeconds) {
  load("", "");
  auto* gm = w.find_object_of_type<GameManager>();
  EXPECT_TRUE(gm->is_game_status);
  EXPECT_FALSE(escaping_label()->active_self());
  // Reported as the wave manager starts (at time 0); the results 0.8 s later.
  frames(46);
  EXPECT_FALSE(gui()->is_game_ended);
  frames(1);
  EXPECT_TRUE(gui()->is_game_ended);
  EXPECT_TRUE(gui()->game_status);
}

TEST_F(Waves, EachSpawnPointGetsASoldierWalkingThePointAndItsDescendants) {
  load(wave_text("w0", 2) + wave_text("w1", 1), R"({"ref": "env/w0"}, {"ref": "env/w1"})");
  EXPECT_EQ(wm->wave_count, 1);
  EXPECT_FALSE(w.find("env/w0", true)->active_self());
  EXPECT_FALSE(w.find("env/w1", true)->active_self());
  auto s = soldiers();
  ASSERT_EQ(s.size(), 2u);
  auto* walker = s[0]->get_component<enemy_attacking_1>();
  std::vector<std::string> path;
  for (auto& p : walker->waypoints) path.push_back(p->name());
  EXPECT_EQ(path, (std::vector<std::string>{"p0", "a", "b", "c"}));
  EXPECT_EQ(s[0]->position(), (eng::Vec3{0, 0, 0}));
  EXPECT_EQ(s[1]->position(), (eng::Vec3{4, 0, 0}));

  kill(s[0]);
  EXPECT_EQ(soldiers().size(), 1u);  // one left: no new wave
  kill(s[1]);
  EXPECT_EQ(wm->wave_count, 2);
  EXPECT_EQ(soldiers().size(), 1u);  // the second wave
}

TEST_F(Waves, KillingTheLastSoldierOfTheLastWaveWinsAndTheResultsComePointEightSecondsLater) {
  load(wave_text("w0", 1), R"({"ref": "env/w0"})");
  frames(30);
  kill(soldiers().at(0));
  frames(47);
  EXPECT_FALSE(gui()->is_game_ended);
  frames(1);
  EXPECT_TRUE(gui()->is_game_ended);
  EXPECT_TRUE(gui()->game_status);
}

TEST_F(Waves, AnEmptyWaveEntryStopsTheWaves) {
  load(wave_text("w0", 1), R"(null, {"ref": "env/w0"})");
  EXPECT_EQ(wm->wave_count, 0);
  EXPECT_TRUE(soldiers().empty());
  EXPECT_FALSE(w.find_object_of_type<GameManager>()->is_game_status);
}

// By the level number, unless the level's environment sets its own count.
TEST(WavesByLevel, DeathsSendSurvivorsToTheEscapePointByLevel) {
  struct Case {
    int level;
    size_t escaping;  // after one death out of five soldiers
    int per_death = -1;  // the environment's own count (-1: none set)
  };
  for (Case c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{6, 2}, Case{12, 3}, Case{23, 4},
                 Case{3, 1, 1}, Case{12, 1, 1}, Case{18, 2, 2}, Case{9, 0, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", set " + std::to_string(c.per_death));
    Mission t(c.level);
    t.load(wave_text("w0", 5), R"({"ref": "env/w0"})",
           c.per_death < 0 ? "" : "\"escapers_per_death\": " + std::to_string(c.per_death) + ",");
    auto s = t.soldiers();
    t.kill(s[0]);
    auto left = t.soldiers();
    size_t escaping = 0;
    for (size_t i = 0; i < left.size(); ++i) {
      bool runs = left[i]->get_component<enemy_attacking_1>()->iam_escaping;
      escaping += runs;
      EXPECT_EQ(runs, i < c.escaping) << "soldier " << i;
    }
    EXPECT_EQ(escaping, c.escaping);
    EXPECT_EQ(t.escaping_label()->active_self(), c.escaping > 0);
  }
}

// The warning stands only while someone runs for the exit. Soldiers who
// cannot run (a helicopter's door gunners) are alerted in vain and leave it
// down; it comes down when the last runner dies though others live on (a
// gunner's death, which reports to no wave manager, could not take it down).
TEST(WavesByLevel, TheEscapingWarningShowsOnlyWhileASoldierRuns) {
  const char* kGunner = R"({"objects": [{"name": "gunner", "tag": "enemy_soldier"}]})";
  Mission t(6);  // two soldiers alerted per death
  t.w.add_prefab_from_text("gunner", kGunner);
  t.load(wave_text("w0", 2), R"({"ref": "env/w0"})");
  auto walkers = t.soldiers();
  ASSERT_EQ(walkers.size(), 2u);
  eng::SceneObject* gunner = t.w.instantiate(t.w.prefab("gunner"), {0, 20, 30}, {});
  ASSERT_TRUE(gunner);

  t.kill(walkers[0]);
  EXPECT_TRUE(walkers[1]->get_component<enemy_attacking_1>()->iam_escaping);
  EXPECT_TRUE(t.escaping_label()->active_self());
  t.kill(walkers[1]);  // the runner is shot; the gunner is left
  EXPECT_EQ(t.soldiers().size(), 1u);
  EXPECT_FALSE(t.escaping_label()->active_self());
  gunner->set_tag("dead_soldier");  // shot down with his helicopter
  EXPECT_FALSE(t.escaping_label()->active_self());

  // Only gunners about from the start: a death alerts nobody who can run.
  Mission u(6);
  u.w.add_prefab_from_text("gunner", kGunner);
  u.load(wave_text("w0", 1), R"({"ref": "env/w0"})");
  eng::SceneObject* walker = u.soldiers().at(0);
  u.w.instantiate(u.w.prefab("gunner"), {0, 20, 30}, {});
  u.kill(walker);
  EXPECT_EQ(u.soldiers().size(), 1u);
  EXPECT_FALSE(u.escaping_label()->active_self());
}

}  // namespace
