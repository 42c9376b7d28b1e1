// The app sent to the background and back, by the events SDL sends: a running
// mission pauses and stays paused on return, sound pauses and resumes, the
// settings are on disk, drawing stops and resumes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "mission/game_manager.h"
#include "mission/game_starter.h"
#include "mission/in_game_gui.h"
#include "mission/tutorial.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/window_lifecycle.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

// Feeds background and foreground events through SDL's queue into an eng::AppLifecycle and checks
// what they do to the mission, the sound and the settings. The fixture builds a headless world on
// a scratch folder for each test; a test then loads a scene, sends events with send() and steps
// frames by hand. The level number and the tutorial flag are statics outside the world, so they
// are set before a mission scene loads, and TearDown puts the level back to 0.
constexpr float kFrame = 1.f / 60.f;

struct AppLifecycleTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("sniper_lifecycle_" + std::to_string(::getpid()));
  std::unique_ptr<eng::World> w;
  eng::AppLifecycle lifecycle;

  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // send() drains the whole queue, so an event left from before would reach the lifecycle along
    // with the test's own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fs::remove_all(dir);
    app::Options o;
    o.headless = true;
    o.data_dir = dir.string();
    w = app::make_world(o);
    lifecycle.on_background = app::pause_running_mission;
  }
  void TearDown() override {
    GameManager::level_no = 0;
    w.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    fs::remove_all(dir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step(kFrame);
  }
  // Sends the events through SDL's queue and hands them over as the window does.
  void send(std::vector<SDL_EventType> types) {
    // Every event is queued before the first is handled, so a will/did pair arrives back to back
    // with no frame between. A failed ASSERT leaves only this helper, not the test that called it.
    for (SDL_EventType t : types) {
      SDL_Event e{};
      e.type = t;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) lifecycle.handle_event(e.type, w.get());
  }
  void open_mission() {
    tutorial::is_tut_running = false;
    w->settings().set_int("tut", 6);
    GameManager::level_no = 2;
    ASSERT_TRUE(w->load_scene_now("assult_scene"));
    frames(1);
    game_starter* starter = w->find_object_of_type<game_starter>();
    ASSERT_NE(starter, nullptr);
    starter->start_the_game();
    frames(2);
  }
  // Looked up afresh on each call because loading a scene can replace the object; null when
  // nothing carries the tag or the component.
  InGameGUI* gui() {
    eng::SceneObject* o = w->find_with_tag(eng::Name("ingamegui"));
    return o ? o->get_component<InGameGUI>() : nullptr;
  }
  bool pause_panel_shown() {
    InGameGUI* g = gui();
    return g && g->pause_panel && g->pause_panel->active_in_hierarchy();
  }
};

TEST_F(AppLifecycleTest, ARunningMissionPausesInTheBackgroundAndStaysPausedOnReturn) {
  open_mission();
  ASSERT_NE(gui(), nullptr);
  ASSERT_EQ(gui()->Mode, 0) << "playing";
  auto* audio = w->system<eng::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  // Nothing here saves the value explicitly. It is read back below through a second Settings
  // object on the same file, so the world's own copy in memory cannot satisfy the check.
  w->settings().set_int("total_coins", 321);

  // Android sends both; either alone does it all, and the second is not a second pause.
  struct Case {
    const char* name;
    std::vector<SDL_EventType> leave, back;
  };
  const Case cases[] = {
      {"will + did", {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND},
       {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND}},
      {"did only", {SDL_APP_DIDENTERBACKGROUND}, {SDL_APP_DIDENTERFOREGROUND}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send(c.leave);
    EXPECT_TRUE(lifecycle.in_background()) << "nothing is drawn";
    EXPECT_TRUE(audio->paused());
    EXPECT_EQ(gui()->Mode, 1);
    EXPECT_EQ(w->time_scale(), 0.f);
    {
      eng::Settings on_disk((dir / "settings.db").string());
      EXPECT_EQ(on_disk.get_int("total_coins", -1), 321) << "the settings are on disk";
    }
    frames(3);
    send(c.back);
    EXPECT_FALSE(lifecycle.in_background()) << "drawing resumes";
    EXPECT_FALSE(audio->paused());
    frames(3);
    EXPECT_EQ(gui()->Mode, 1) << "the player resumes the mission himself";
    EXPECT_TRUE(pause_panel_shown());
    gui()->resume_pressed();
    frames(1);
    // An ASSERT, because the next case has to leave from a running mission: starting at Mode 1 it
    // would find the pause already there.
    ASSERT_EQ(gui()->Mode, 0);
  }
}

TEST_F(AppLifecycleTest, OutsideAPlayedMissionNothingButSoundAndDrawingChanges) {
  struct Case {
    const char* name;
    const char* scene;  // empty: the mission at its start panel
  };
  const Case cases[] = {{"main menu", "main_menu"}, {"start panel", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.scene) {
      ASSERT_TRUE(w->load_scene_now(c.scene));
      frames(2);
    } else {
      tutorial::is_tut_running = false;
      // Unlike open_mission(), this path does not call start_the_game(), which leaves the mission
      // at its start panel.
      GameManager::level_no = 2;
      ASSERT_TRUE(w->load_scene_now("assult_scene"));
      frames(2);
    }
    // -9 stands for a scene without an InGameGUI, so the comparisons below also hold when gui() is
    // null before and after.
    int mode = gui() ? gui()->Mode : -9;
    send({SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND});
    EXPECT_TRUE(lifecycle.in_background());
    EXPECT_TRUE(w->system<eng::AudioSystem>()->paused());
    EXPECT_EQ(gui() ? gui()->Mode : -9, mode);
    frames(2);
    send({SDL_APP_DIDENTERFOREGROUND});
    EXPECT_FALSE(lifecycle.in_background());
    EXPECT_FALSE(w->system<eng::AudioSystem>()->paused());
    EXPECT_EQ(gui() ? gui()->Mode : -9, mode);
  }
}

TEST_F(AppLifecycleTest, OtherEventsAreNotTheLifecyclesAndNoWorldIsFine) {
  EXPECT_FALSE(lifecycle.handle_event(SDL_KEYDOWN, w.get()));
  EXPECT_FALSE(lifecycle.handle_event(SDL_FINGERDOWN, w.get()));
  // true means the event was taken; the background flag has to flip even with no world to pause.
  EXPECT_TRUE(lifecycle.handle_event(SDL_APP_DIDENTERBACKGROUND, nullptr));
  EXPECT_TRUE(lifecycle.in_background());
  EXPECT_TRUE(lifecycle.handle_event(SDL_APP_DIDENTERFOREGROUND, nullptr));
  EXPECT_FALSE(lifecycle.in_background());
}

}  // namespace
