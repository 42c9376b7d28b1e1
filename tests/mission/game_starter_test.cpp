// The mission start: level pick and environment, the frozen start panel, the start button.
#include <gtest/gtest.h>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/in_game_gui.h"
#include "platform/random.h"
#include "mission_probe.h"

namespace {

using gametest::GameWorld;
using missiontest::heard_named;

// The mission scene at a level, with an ads object and a voice player that
// record what they are asked.
struct MissionStart {
  GameWorld g;
  game_starter* starter = nullptr;
  InGameGUI* gui = nullptr;
  explicit MissionStart(int level) {
    missiontest::heard.clear();
    // The fallback check searches the captured log, so lines from an earlier mission must be gone.
    eng::logging::clear_capture();
    eng::SceneObject* ads = g->create_object("ads");
    ads->set_tag("ads_obj");
    ads->add_component<missiontest::mission_probe>();
    // The load below replaces the scene; without this the probes would go with it, and requests
    // made during the start would be lost.
    g->dont_destroy_on_load(ads);
    eng::SceneObject* voice = g->create_object("voice");
    voice->set_tag("interactive_sound");
    voice->add_component<missiontest::mission_probe>();
    g->dont_destroy_on_load(voice);
    // Must be set before the load: the starter picks the environment from it and writes back the
    // level really played.
    GameManager::level_no = level;
    EXPECT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(1);
    starter = g.find<game_starter>("game_starter");
    gui = g.find<InGameGUI>("ingamegui");
  }
};

TEST(GameStarter, TheLevelPicksItsEnvironmentOrFallsBackToLevelOne) {
  struct Case {
    int level;
    const char* env;
    int played;
    bool fallback_line;
  };
  // Level 0 is played as level 1 without a log line, while -2, 22 and 99 are out of range and log
  // one. Level 21 is the last accepted and 22 the first refused. Levels can share an environment:
  // 2 and 9 both use env_2.
  const Case cases[] = {{0, "env_1", 1, false},  {1, "env_1", 1, false}, {2, "env_2", 2, false},
                        {3, "env_3", 3, false},  {4, "env_1", 4, false},
                        {5, "env_1", 5, false},  {7, "env_3", 7, false},
                        {9, "env_2", 9, false},  {20, "env_1", 20, false},
                        {21, "shooting_range", 21, false},
                        {22, "env_1", 1, true},  {99, "env_1", 1, true},
                        {-2, "env_1", 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.level);
    MissionStart m(k.level);
    ASSERT_EQ(m.g->count_with_tag("env"), 1u);
    eng::SceneObject* env = m.g->find_with_tag("env");
    EXPECT_EQ(env->name(), k.env);
    EXPECT_EQ(GameManager::level_no, k.played);
    EXPECT_EQ(m.starter->level_no, k.played);
    EXPECT_EQ(eng::logging::captured_contains("level number is greater than what we have made"),
              k.fallback_line);
    // Placed at its anchor.
    eng::SceneObject* anchor = m.starter->env_array_pos[static_cast<size_t>(k.played)].get();
    // The anchor is looked up by the level played, not the one asked for: level 99 is played as 1,
    // so its environment stands at anchor 1.
    EXPECT_NEAR(env->euler_angles().y, anchor->euler_angles().y, 1e-3);
    EXPECT_NEAR((env->position() - anchor->position()).length(), 0, 1e-4);
  }
}

TEST(GameStarter, TheWorldWaitsFrozenBehindTheStartPanel) {
  // The counter is static and grows across tests, so the check below is on the difference.
  const int starts = GameManager::level_start_count;
  MissionStart m(2);
  EXPECT_EQ(m.g->time_scale(), 0);
  EXPECT_EQ(m.gui->Mode, -1);
  EXPECT_EQ(GameManager::level_start_count, starts + 1);
  // Reset at the mission start, then taken at once by the first gun's run-in.
  EXPECT_EQ(m.g->settings().get_int("run", -1), 1);
  EXPECT_FALSE(m.g.obj("hud_canvas")->active_self());
  EXPECT_FALSE(m.g.obj("hud_canvas/crosshair")->active_self());
  EXPECT_TRUE(m.g.obj("start_canvas/start_panel")->active_self());
  EXPECT_EQ(m.g.find<eng::Text>("start_canvas/start_panel/level_text")->text, "2");
  // Something showing the HUD early is undone on the next frame.
  m.g.obj("hud_canvas")->set_active(true);
  // Frames still run at time scale 0; it is scaled time that stands still.
  m.g.frames(1);
  EXPECT_FALSE(m.g.obj("hud_canvas")->active_self());
  // Scheduled time does not pass while frozen.
  m.g.seconds(3);
  EXPECT_EQ(m.g->time().time, 0);
}

TEST(GameStarter, TheStartButtonSetsPlayGoing) {
  MissionStart m(2);
  m.starter->start_the_game();
  EXPECT_EQ(m.g->time_scale(), 1);
  EXPECT_EQ(m.gui->Mode, 0);
  EXPECT_TRUE(m.g.obj("hud_canvas")->active_self());
  EXPECT_TRUE(m.g.obj("hud_canvas/crosshair")->active_self());
  EXPECT_FALSE(m.g.obj("start_canvas/start_panel")->active_self());
  EXPECT_FALSE(m.starter->enabled());
  // Firing is allowed 0.3 s into play.
  m.g.frames(17);
  // 17 frames are 17 / 60 = 0.283 s, just short of 0.3 s. Two more make 0.317 s and step past
  // frame 18, which falls right on the limit.
  EXPECT_FALSE(m.gui->can_fire);
  m.g.frames(2);
  EXPECT_TRUE(m.gui->can_fire);
  // The HUD stays up now, and a second press changes nothing.
  m.g.frames(5);
  EXPECT_TRUE(m.g.obj("hud_canvas")->active_self());
  // The first press sets 1, so a second press that still did its work would show as a change from
  // 0.5 to 1.
  m.g->set_time_scale(0.5f);
  m.starter->start_the_game();
  EXPECT_EQ(m.g->time_scale(), 0.5f);
}

TEST(GameStarter, LevelOneSkipsTheStartAdAndAlwaysCallsTheVoiceLine) {
  MissionStart m(1);
  EXPECT_TRUE(heard_named("ShowInterstitial").empty());
  m.g.obj("hud_canvas/ingame_penel")->set_active(false);
  m.starter->start_the_game();
  EXPECT_EQ(heard_named("play_kill_them_all").size(), 1u);
  // Only level 1 opens the in-mission panel from here.
  EXPECT_TRUE(m.g.obj("hud_canvas/ingame_penel")->active_self());
}

TEST(GameStarter, LaterLevelsAskForTheStartAdAndTossForTheVoiceLine) {
  int voiced = 0;
  // Fixed seeds make the toss repeatable. An even toss gives about 20 voice lines in 40 starts; 9
  // to 31 pass, which rules out a line that is spoken nearly every time or hardly ever.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    MissionStart m(3);
    // The start button has not been pressed yet: the ad is asked for while the mission is being
    // set up.
    auto ads = heard_named("ShowInterstitial");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].arg, 2) << "LevelStartInterstitial";
    m.g.obj("hud_canvas/ingame_penel")->set_active(false);
    // Seeded after the load, so random draws made during loading cannot shift the toss.
    eng::rng().seed(seed);
    m.starter->start_the_game();
    voiced += static_cast<int>(heard_named("play_kill_them_all").size());
    EXPECT_FALSE(m.g.obj("hud_canvas/ingame_penel")->active_self());
  }
  EXPECT_GT(voiced, 8);
  EXPECT_LT(voiced, 32);
}

// On level 1 the panel opens whether the stored step is 0, 3 or 4; on levels 2 and 14 it stays
// shut even at step 0.
TEST(GameStarter, TheLessonPanelShowsOnTheFirstMissionAtEveryStep) {
  struct Case {
    int level, tut;
    bool shown;
  } cases[] = {{1, 0, true}, {1, 3, true}, {1, 4, true}, {2, 0, false}, {14, 0, false}, {14, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " step " << c.tut);
    MissionStart m(c.level);
    m.g->settings().set_int("tut", c.tut);
    eng::SceneObject* panel = m.g->create_object("tutorial_panel");
    panel->set_active(false);
    m.starter->tutorial_panel = panel;
    m.starter->start_the_game();
    EXPECT_EQ(panel->active_self(), c.shown);
  }
}

// The scene holds a starter and nothing else, so the fallback finds no entry for level 1 either.
// Level 2 still becomes 1, the line is logged, and the starter gets through its frames without an
// environment.
TEST(GameStarter, AnEmptyEnvironmentTablePlaysLevelOneWithoutAnEnvironment) {
  GameWorld g;
  eng::logging::clear_capture();
  GameManager::level_no = 2;
  ASSERT_TRUE(g->add_scene_from_text(
      R"({"objects": [{"name": "s", "components": [{"type": "game_starter"}]}]})", "empty"));
  g.frames(2);
  EXPECT_EQ(GameManager::level_no, 1);
  EXPECT_EQ(g->count_with_tag("env"), 0u);
  EXPECT_TRUE(eng::logging::captured_contains("level number is greater than what we have made"));
}

}  // namespace

namespace {

// Environments that cannot be used: a missing file, and a wrapper whose root
// is an instance of it. Both levels are played as level 1, and the scene
// itself still loads.
TEST(GameStarter, ALevelWhoseEnvironmentCannotBeUsedPlaysLevelOne) {
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    GameWorld g;
    eng::logging::clear_capture();
    ASSERT_TRUE(g->add_prefab_from_text("env_good", R"({"objects": [{"name": "env_good", "tag": "env"}]})"));
    ASSERT_TRUE(g->add_prefab_from_text("env_wrapped", R"({"objects": [{"prefab": "no_such_env", "name": "w"}]})"));
    GameManager::level_no = level;
    // The table is indexed by level. Entry 2 names a prefab that was not added, and entry 3 one
    // whose root is an instance of that same missing prefab. Entry 1 is usable, so both levels end
    // there.
    ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [{"name": "game_starter", "components": [
      {"type": "game_starter", "env_array": [null, "env_good", "no_such_env", "env_wrapped"]}]}]})",
                                       "broken environments"));
    g.frames(1);
    ASSERT_EQ(g->count_with_tag("env"), 1u);
    EXPECT_EQ(g->find_with_tag("env")->name(), "env_good");
    EXPECT_EQ(GameManager::level_no, 1);
    EXPECT_TRUE(eng::logging::captured_contains("playing level 1"));
  }
  // level_no is static and the fallback left it at 1; it is put back so that later tests do not
  // inherit it.
  GameManager::level_no = 0;
}

}  // namespace
