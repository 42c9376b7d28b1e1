// The weapon lessons: the step table with its hint panels, resuming a stored
// step, the kill watchers, the weapon buttons in the mission scene, the hints
// following the mission phase, and the help switch.
#include <gtest/gtest.h>

#include <string>

#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "mission/tut_manager.h"
#include "mission/tutorial.h"
#include "mission/tutorial_heli_spawner.h"
#include "mission/tutorial_kill_trigger.h"
#include "mission/game_manager.h"
#include "enemies/heli_controller_1.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/ui.h"
#include "weapons/gun.h"
#include "weapons/gun_handdle.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
// The order matters: the panel at index n belongs to step n, from 0 to 5, and showing() lists
// names in this order.
const char* const kPanels[] = {"intro_panel",        "assult_shoot_panel", "sniper_panel",
                               "sniper_shoot_panel", "rpg_panel",          "rpg_shoot_panel"};

// The tutorial panel with its hints, a kill watcher per shooting lesson, and a
// stand-in for the equipped gun.
const char* kScene = R"({"objects": [
  {"name": "held", "tag": "gun", "components": [{"type": "Gun", "SemiAuto": true, "InfinityAmmo": true}]},
  {"name": "tut", "tag": "tutorial", "components": [
    {"type": "tutorial",
     "intro_panel": {"ref": "tut/intro_panel"}, "assult_shoot_panel": {"ref": "tut/assult_shoot_panel"},
     "sniper_panel": {"ref": "tut/sniper_panel"}, "sniper_shoot_panel": {"ref": "tut/sniper_shoot_panel"},
     "rpg_panel": {"ref": "tut/rpg_panel"}, "rpg_shoot_panel": {"ref": "tut/rpg_shoot_panel"}},
    {"type": "tutorial_kill_trigger", "step": 1, "weapon": "assault",
     "on_kill": {"target": {"ref": "tut"}, "component": "tutorial", "operation": "enemy_dead_with_assult"}},
    {"type": "tutorial_kill_trigger", "step": 3, "weapon": "sniper",
     "on_kill": {"target": {"ref": "tut"}, "component": "tutorial", "operation": "enemy_dead_with_sniper"}}],
   "children": [
    {"name": "intro_panel", "active": false}, {"name": "assult_shoot_panel", "active": false},
    {"name": "sniper_panel", "active": false}, {"name": "sniper_shoot_panel", "active": false},
    {"name": "rpg_panel", "active": false}, {"name": "rpg_shoot_panel", "active": false}]}
]})";

// Runs the lessons in a small scene of their own. The step lives in the "tut" setting, which the
// tests write before opening the scene and read back afterwards. The running flag and the kill
// count are static, so they are reset on both sides of each test.
struct Lessons : ::testing::Test {
  eng::World w;
  tutorial* t = nullptr;
  Gun* held = nullptr;

  void SetUp() override {
    tutorial::is_tut_running = false;
    GameManager::soldier_killed = 0;
    eng::logging::clear_capture();
  }
  void TearDown() override {
    tutorial::is_tut_running = false;
    GameManager::soldier_killed = 0;
  }
  // The step is stored before the scene is added because the tutorial resumes from it when it
  // starts. After the one frame here its panel is up and the kill watchers have a count to compare
  // with.
  void open(int stored_step) {
    w.settings().set_int("tut", stored_step);
    ASSERT_TRUE(w.add_scene_from_text(kScene, "lessons"));
    t = w.find("tut")->get_component<tutorial>();
    held = w.find("held")->get_component<Gun>();
    w.step(kFrame);
  }
  int step() { return w.settings().get_int("tut"); }
  // The hint panels showing now, by name, in step order.
  std::string showing() {
    std::string out;
    for (const char* p : kPanels) {
      // active_self looks at the panel's own switch alone. Whether the whole tutorial is hidden
      // above it is what tutorial_shown() tells.
      if (!w.find((std::string("tut/") + p).c_str(), true)->active_self()) continue;
      if (!out.empty()) out += " ";
      out += p;
    }
    return out;
  }
  bool tutorial_shown() { return w.find("tut", true)->active_self(); }
  // A kill is a rise of the static count between two frames, not a message, so the step belongs to
  // it: kill(2) is one rise by two.
  void kill(int n = 1) {
    GameManager::soldier_killed += n;
    w.step(kFrame);
  }
  // Both flags on make the gun count as the assault rifle, both off as the sniper rifle, as the
  // table in the WeaponKinds test shows.
  void hold(bool automatic) { held->SemiAuto = held->InfinityAmmo = automatic; }
};

TEST_F(Lessons, EachActionAdvancesTheStepAndSwapsTheHint) {
  open(0);
  EXPECT_EQ(showing(), "intro_panel");
  // The intro is only an offer: the lesson does not run, and so does not protect the player, until
  // make_tutoral_true arrives.
  EXPECT_FALSE(tutorial::is_tut_running);

  struct Case {
    const char* action;
    int step;
    const char* showing;
  };
  // The rows are one script played on the same tutorial, each starting at the step the row before
  // it left. Not every action moves the step: zoom_move_tut changes nothing at step 2, and
  // hide_hand takes the hint away but stays at 3 until the kill.
  const Case cases[] = {
      {"make_tutoral_true", 1, "assult_shoot_panel"},
      {"make_tutoral_true", 1, "assult_shoot_panel"},  // a second start changes nothing
      {"enemy_dead_with_assult", 2, "sniper_panel"},
      {"make_tutoral_true", 2, "sniper_panel"},
      {"zoom_move_tut", 2, "sniper_panel"},
      {"shoot_with_sniper", 3, "sniper_shoot_panel"},
      {"hide_hand", 3, ""},
      {"enemy_dead_with_sniper", 4, "rpg_panel"},
      {"shoot_with_rpg", 5, "rpg_shoot_panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Sent by name and not called directly, so the test also fails if an action is not registered
    // under this name.
    w.send_message(t->object(), eng::Name(c.action));
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(showing(), c.showing);
    EXPECT_TRUE(tutorial::is_tut_running);
  }
  w.send_message(t->object(), eng::Name("complete_tut"));
  EXPECT_EQ(step(), 6);
  EXPECT_FALSE(tutorial::is_tut_running);
  EXPECT_FALSE(tutorial_shown());
}

TEST_F(Lessons, AMissionResumesTheStoredStep) {
  struct Case {
    int stored;
    const char* showing;
    bool running;
    bool shown;
  };
  // Steps 0 to 5 show their own panel, and the lesson runs from 1 to 5. Step 6 hides the tutorial
  // altogether. Values outside the range, here 9 and -1, leave it shown but without a hint or a
  // running lesson.
  const Case cases[] = {{0, "intro_panel", false, true}, {1, "assult_shoot_panel", true, true},
                        {2, "sniper_panel", true, true}, {3, "sniper_shoot_panel", true, true},
                        {4, "rpg_panel", true, true},    {5, "rpg_shoot_panel", true, true},
                        {6, "", false, false},           {9, "", false, true},
                        {-1, "", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each row needs a world whose tutorial has not started yet. The flag and the captured log
    // live outside the world, so they are reset too; otherwise one row's result would count for
    // the next.
    eng::World fresh;
    tutorial::is_tut_running = false;
    eng::logging::clear_capture();
    fresh.settings().set_int("tut", c.stored);
    ASSERT_TRUE(fresh.add_scene_from_text(kScene, "lessons"));
    fresh.step(kFrame);
    std::string on;
    for (const char* p : kPanels) {
      if (!fresh.find((std::string("tut/") + p).c_str(), true)->active_self()) continue;
      if (!on.empty()) on += " ";
      on += p;
    }
    EXPECT_EQ(on, c.showing);
    EXPECT_EQ(tutorial::is_tut_running, c.running);
    EXPECT_EQ(fresh.find("tut", true)->active_self(), c.shown);
    // Resuming writes nothing back, not even for a step out of range, which is logged and left as
    // it was.
    EXPECT_EQ(fresh.settings().get_int("tut"), c.stored);
    EXPECT_EQ(eng::logging::captured_contains("stored tutorial step"), c.stored < 0 || c.stored > 6);
  }
}

TEST_F(Lessons, ANewLessonStartsOnlyFromStepZero) {
  open(4);
  // At step 4 a start without a check would throw the player back to step 1.
  w.send_message(t->object(), eng::Name("make_tutoral_true"));
  EXPECT_EQ(step(), 4);
  EXPECT_EQ(showing(), "rpg_panel");
}

TEST_F(Lessons, WinningMidLessonCompletesItForGood) {
  open(2);
  // From step 2 this goes straight to 6, without passing through the sniper and rocket lessons.
  w.send_message(t->object(), eng::Name("complete_tut"), {}, false);
  EXPECT_EQ(step(), 6);
  EXPECT_FALSE(tutorial_shown());
  EXPECT_FALSE(tutorial::is_tut_running);
}

TEST_F(Lessons, ARunningLessonEndsWithItsScene) {
  open(2);
  ASSERT_TRUE(tutorial::is_tut_running);
  // A restart or leaving the mission: the next mission's player can be hurt
  // unless its own lesson starts again.
  w.destroy(t->object());
  w.step(kFrame);
  EXPECT_FALSE(tutorial::is_tut_running);
}

TEST_F(Lessons, KillsWithTheTaughtWeaponAdvanceTheShootingLessons) {
  open(0);
  t->make_tutoral_true();
  hold(false);  // a sniper rifle in hand: the rifle lesson waits
  kill();
  EXPECT_EQ(step(), 1);
  // The kill made with the other gun is not saved up: taking the rifle in hand afterwards does not
  // credit it.
  hold(true);
  w.step(kFrame);  // no new kill: nothing happens
  EXPECT_EQ(step(), 1);
  kill(2);  // two in one frame make one lesson
  EXPECT_EQ(step(), 2);
  kill();  // step 2 is a switch, not a kill
  EXPECT_EQ(step(), 2);

  // Moves to step 3, where a kill counts again, but now only with the sniper rifle.
  t->shoot_with_sniper();
  kill();  // the automatic rifle is still in hand
  EXPECT_EQ(step(), 3);
  hold(false);
  kill();
  EXPECT_EQ(step(), 4);
  EXPECT_EQ(showing(), "rpg_panel");
}

TEST_F(Lessons, AKillCountRestartingAtAMissionStartIsNotAKill) {
  // The watcher starts with a count of 7, which then drops to 0. It has to take the lower number
  // as its new base; if it went on comparing with 7, the next kill, from 0 to 1, would go
  // unnoticed.
  GameManager::soldier_killed = 7;
  open(1);
  hold(true);
  GameManager::soldier_killed = 0;
  w.step(kFrame);
  EXPECT_EQ(step(), 1);
  kill();
  EXPECT_EQ(step(), 2);
}

TEST(TutorialKillTrigger, WeaponKinds) {
  eng::World w;
  eng::SceneObject* o = w.create_object("gun");
  Gun* g = o->add_component<Gun>();
  struct Case {
    bool automatic, machine_gun, rocket;
    const char* weapon;
    bool counts;
  };
  // The rifle needs both automatic flags and must not be a machine gun; the sniper rifle is what
  // is neither automatic nor a launcher; "rocket" asks for the launcher flag. "any" takes all
  // guns, and so does a word that is not known, such as the misspelt "sniperr".
  const Case cases[] = {
      {true, false, false, "assault", true}, {false, false, false, "assault", false},
      {true, true, false, "assault", false}, {false, false, false, "sniper", true},
      {true, false, false, "sniper", false}, {false, false, true, "sniper", false},
      {false, false, true, "rocket", true},  {true, true, false, "rocket", false},
      {true, true, false, "any", true},      {false, false, true, "sniperr", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // One gun is reused for all rows, so each row sets all four flags and nothing is left from the
    // row before.
    g->SemiAuto = g->InfinityAmmo = c.automatic;
    g->is_machine_gun = c.machine_gun;
    g->is_rocket_launcher = c.rocket;
    EXPECT_EQ(tutorial_kill_trigger::is_kind(g, c.weapon), c.counts);
  }
  // With no gun in hand a named kind does not match, while "any" still does.
  EXPECT_FALSE(tutorial_kill_trigger::is_kind(nullptr, "sniper"));
  EXPECT_TRUE(tutorial_kill_trigger::is_kind(nullptr, "any"));
}

TEST(TutManager, RecordsTheMainCameraAndSwitchesHelpOff) {
  eng::World w;
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "help", "components": [{"type": "tut_manager", "should_show_help": true}]}]})",
                                    "help"));
  auto* m = w.find("help")->get_component<tut_manager>();
  m->custom_start();
  EXPECT_EQ(m->main_camera_obj.get(), w.find("cam"));
  // With its camera off, the tagged object is still the one recorded.
  w.find("cam")->get_component<eng::Camera>()->set_enabled(false);
  // Cleared first, so that the camera found below cannot be the one left from the first call.
  m->main_camera_obj = nullptr;
  m->custom_start();
  EXPECT_EQ(m->main_camera_obj.get(), w.find("cam"));
  // Clears the switch and also hides the object that carries it.
  m->stop_help();
  EXPECT_FALSE(m->should_show_help);
  EXPECT_FALSE(w.find("help", true)->active_self());
}

// Stands in for the tutorial helicopter: records the spawn id it is told.
class heli_probe : public eng::Behaviour {
 public:
  // -1 means that no id has arrived; the spawner hands out 0, so the two can be told apart.
  int spawn_id = -1;
  void my_spawn_id(int id) { spawn_id = id; }
  static void reflect(eng::ClassBuilder<heli_probe>& c) { c.op("my_spawn_id", &heli_probe::my_spawn_id); }
};
ENG_REGISTER(heli_probe);

// The spawner sits on a hint that starts hidden and acts when the hint is shown. A test therefore
// stores a step, opens the scene and then calls show_hint. Helicopters are counted by the tag
// "Enemy", which nothing but the prefab carries here.
struct RocketLessonHeli : ::testing::Test {
  eng::World w;
  eng::SceneObject* hint = nullptr;
  void SetUp() override {
    eng::logging::clear_capture();
    w.add_prefab_from_text("test_heli", R"({"objects": [{"name": "heli", "tag": "Enemy",
                                             "components": [{"type": "heli_probe"}]}]})");
  }
  // extra goes inside the list of objects after the hint, so it has to begin with a comma. tmpl is
  // the name of the prefab to spawn; an empty one leaves the spawner without a template.
  void open(int stored_step, const char* extra = "", const char* tmpl = "test_heli") {
    w.settings().set_int("tut", stored_step);
    std::string scene = std::string(R"({"objects": [
      {"name": "player", "tag": "Player", "position": [10, 2, 0], "rotation": [0, 90, 0]},
      {"name": "hint", "active": false, "components": [
        {"type": "tutorial_heli_spawner", "heli_template": ")") + tmpl + R"(", "fallback_offset": [0, 20, 100]}]})" +
                        extra + "]}";
    ASSERT_TRUE(w.add_scene_from_text(scene, "heli"));
    hint = w.find("hint", true);
  }
  void show_hint() {
    // Switched off first, because showing a hint that is already on would be no change and the
    // spawner would not be woken.
    hint->set_active(false);
    hint->set_active(true);
    w.step(kFrame);
  }
  size_t helis() { return w.count_with_tag("Enemy"); }
};

TEST_F(RocketLessonHeli, ComesAheadOfThePlayerOnALevelWithoutHelicopterPoints) {
  open(5);
  show_hint();
  ASSERT_EQ(helis(), 1u);
  // The offset (0, 20, 100) turns with the player: at a yaw of 90 degrees its 100 along z falls on
  // x, so (10, 2, 0) becomes (10 + 100, 2 + 20, 0).
  eng::SceneObject* heli = w.find_with_tag("Enemy");
  // 100 ahead of a player facing +x, 20 up.
  EXPECT_NEAR((heli->position() - eng::Vec3{110, 22, 0}).length(), 0, 1e-3);
  EXPECT_EQ(heli->get_component<heli_probe>()->spawn_id, 0);
  // Shown again while it flies: still one.
  show_hint();
  EXPECT_EQ(helis(), 1u);
  // Shot down without ending the lesson (the hint comes back in a later frame): a new one.
  w.destroy(heli);
  // The step lets the destroyed helicopter go before the hint returns; while it still counts as
  // flying, no new one comes.
  w.step(kFrame);
  show_hint();
  EXPECT_EQ(helis(), 1u);
}

TEST_F(RocketLessonHeli, UsesTheLevelsFirstHelicopterSpawnPoint) {
  // Two points, and the first one wins. The place ahead of the player, (110, 22, 0), is far from
  // both, so the check cannot pass by the fallback.
  open(5, R"(, {"name": "spawns", "tag": "heli_spawn_pos", "components": [
      {"type": "class_of_trans", "trasn": [{"ref": "spawns/a"}, {"ref": "spawns/b"}]}], "children": [
      {"name": "a", "position": [-40, 30, 200]}, {"name": "b", "position": [40, 30, 200]}]})");
  show_hint();
  ASSERT_EQ(helis(), 1u);
  EXPECT_NEAR((w.find_with_tag("Enemy")->position() - eng::Vec3{-40, 30, 200}).length(), 0, 1e-3);
}

TEST_F(RocketLessonHeli, OnlyForTheRocketLesson) {
  // Step 4 asks for the switch to the launcher; the helicopter belongs to step 5, where there is
  // something to shoot with.
  open(4);
  show_hint();
  EXPECT_EQ(helis(), 0u);
}

TEST_F(RocketLessonHeli, WithoutATemplateTheLessonWaitsAndSaysSoOnce) {
  open(5, "", "");
  show_hint();
  show_hint();
  EXPECT_EQ(helis(), 0u);
  size_t lines = 0;
  // The captured lines go back to SetUp, so both showings of the hint are covered and the second
  // must stay silent.
  for (const eng::LogLine& l : eng::logging::captured())
    if (l.text.find("tutorial_heli_spawner: no helicopter template") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1u);
}

// ---------------------------------------------------------------- in the mission scene

struct MissionLessons : ::testing::Test {
  gametest::GameWorld g;
  tutorial* t = nullptr;
  GunHanddle* switcher = nullptr;

  void SetUp() override { tutorial::is_tut_running = false; }
  void TearDown() override {
    tutorial::is_tut_running = false;
    GameManager::level_no = 0;
    Gun::Zooming = false;
  }
  // weapon is the stored choice for the mission: 0 the assault rifle, 1 the sniper rifle, 2 the
  // rocket launcher, 4 the machine gun. Both settings are written before the scene loads, since
  // the tutorial and the switcher pick them up from there.
  void play(int stored_step, int weapon = 0) {
    GameManager::level_no = 1;
    g->settings().set_int("tut", stored_step);
    g->settings().set_int("weapon_sel_1", weapon);
    ASSERT_TRUE(g->load_scene_now("assult_scene"));
    g.frames(1);
    // The mission is begun the way a player does it, which is also what brings up the lesson. The
    // frames after it let the first weapon be equipped before a test asks what is held.
    ASSERT_TRUE(click("start_canvas/start_panel/start_btn"));
    g.frames(2);
    t = g.find<tutorial>("tutorial_panel");
    switcher = g->find_with_tag("Player")->get_component<GunHanddle>();
  }
  int step() { return g->settings().get_int("tut"); }
  std::string held() {
    eng::SceneObject* gun = g->find_with_tag("gun");
    return gun ? gun->name() : "";
  }
  bool shown(const char* path) { return g.obj(path)->active_self(); }
  // False for a button the player could not press: absent, disabled or inside a hidden panel.
  // ASSERT_TRUE(click(...)) therefore also checks that the button is on show.
  bool click(const char* path) {
    eng::Button* b = g.find<eng::Button>(path);
    if (!b || !b->is_active_and_enabled()) return false;
    b->click();
    return true;
  }
};

TEST_F(MissionLessons, TheStartButtonShowsTheLessonAndItsBeginButtonStartsIt) {
  play(0);
  ASSERT_TRUE(t);
  EXPECT_TRUE(shown("tutorial_panel"));
  EXPECT_TRUE(shown("tutorial_panel/intro_panel"));
  ASSERT_TRUE(click("tutorial_panel/intro_panel/card/begin_btn"));
  EXPECT_EQ(step(), 1);
  EXPECT_TRUE(tutorial::is_tut_running);
  EXPECT_FALSE(shown("tutorial_panel/intro_panel"));
  EXPECT_TRUE(shown("tutorial_panel/assult_shoot_panel"));
}

TEST_F(MissionLessons, TheWeaponButtonsSwitchAndAdvanceEvenWhenScoped) {
  play(2);
  ASSERT_TRUE(shown("tutorial_panel/sniper_panel"));
  ASSERT_EQ(held(), "assault_rifle");
  // The switcher spent its one hint on the first equip, while the lesson
  // was not yet up: the button itself moves the lesson on.
  EXPECT_FALSE(switcher->once_sniper);
  ASSERT_TRUE(click("tutorial_panel/sniper_panel/card/sniper_btn"));
  // The new weapon is looked up two frames after the click, so that the switch has time to finish.
  g.frames(2);
  EXPECT_EQ(held(), "sniper_1");
  EXPECT_EQ(step(), 3);
  EXPECT_TRUE(shown("tutorial_panel/sniper_shoot_panel"));

  // The scope button hides the zoom hint; the step waits for the kill.
  ASSERT_TRUE(click("hud_canvas/gun_hud/zoom_btn"));
  g.frames(2);
  EXPECT_TRUE(Gun::Zooming);
  EXPECT_EQ(step(), 3);
  EXPECT_FALSE(shown("tutorial_panel/sniper_shoot_panel"));

  // Stands for the kill, called directly so that no soldier has to be shot. The scope stays up,
  // which the next click needs.
  t->enemy_dead_with_sniper();
  ASSERT_TRUE(shown("tutorial_panel/rpg_panel"));
  // Still looking through the scope: the button leaves it, then switches.
  ASSERT_TRUE(click("tutorial_panel/rpg_panel/card/rpg_btn"));
  g.frames(2);
  EXPECT_FALSE(Gun::Zooming);
  EXPECT_EQ(held(), "rocket_launcher");
  EXPECT_EQ(step(), 5);
  EXPECT_TRUE(shown("tutorial_panel/rpg_shoot_panel"));
}

TEST_F(MissionLessons, TheFirstSwitchOfAMissionTellsTheLessonOnce) {
  play(0);
  // Brings the lesson to step 2 after the first equip, without touching a weapon. Opening the
  // mission with step 2 stored would already have spent once_sniper, as the test above shows.
  t->make_tutoral_true();
  t->enemy_dead_with_assult();
  ASSERT_TRUE(switcher->once_sniper);
  // Weapon 2 is the launcher, yet the step goes from 2 to 3 as it would with the sniper rifle.
  switcher->SwitchGun(2);  // any weapon counts as the switch
  EXPECT_EQ(step(), 3);
  EXPECT_FALSE(switcher->once_sniper);
}

TEST_F(MissionLessons, TheHintsAreDrawnOnlyWhilePlaying) {
  play(1);
  // Only the drawing is switched, on the Canvas. Hiding the whole object would take it out of the
  // lookup by tag, and messages sent that way would find nobody.
  auto* canvas = t->get_component<eng::Canvas>();
  EXPECT_TRUE(canvas->enabled());
  InGameGUI* gui = g.find<InGameGUI>("ingamegui");
  gui->paused_btn_pressed();
  g.frames(1);
  EXPECT_FALSE(canvas->enabled());
  // Still there for the messages of the lesson.
  EXPECT_EQ(g->find_with_tag("tutorial"), t->object());
  gui->resume_pressed();
  g.frames(1);
  EXPECT_TRUE(canvas->enabled());
}

// The lessons put their weapon in hand: the rifle lesson the assault rifle
// (its kills count only with one), and the end of the lesson the sniper
// rifle in place of the launcher, whose one rocket is spent - in hand while
// playing, as the stored choice when a won mission ends it.
TEST_F(MissionLessons, TheLessonsHandTheirWeapons) {
  // begin, complete and win choose what happens after the mission has opened; with all three false
  // the row checks the resumed lesson alone. held is the weapon in hand at the end and
  // stored_weapon the choice kept for the next mission, which can differ.
  struct Case {
    const char* what;
    int stored_step, weapon;
    bool begin, complete, win;
    const char* held;
    int stored_weapon;
  };
  // The fifth row is where they differ: a won mission leaves the launcher in hand, but stores 1,
  // the sniper rifle, for next time. The last row shows that a choice other than the launcher is
  // left alone.
  const Case cases[] = {
      {"begin with the sniper rifle chosen", 0, 1, true, false, false, "assault_rifle", 0},
      {"resume the rifle lesson with the machine gun", 1, 4, false, false, false, "assault_rifle", 0},
      {"the sniper lesson keeps the weapon in hand", 2, 4, false, false, false, "machine_gun", 4},
      {"the helicopter down, launcher in hand", 5, 2, false, true, false, "sniper_1", 1},
      {"won with the launcher stored", 5, 2, false, false, true, "rocket_launcher", 1},
      {"won with another weapon: kept", 2, 4, false, false, true, "machine_gun", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one world and play() loads the scene again for each, so a lesson left running
    // by one row has to be ended here.
    tutorial::is_tut_running = false;
    play(c.stored_step, c.weapon);
    if (c.begin) {
      ASSERT_TRUE(click("tutorial_panel/intro_panel/card/begin_btn"));
    }
    if (c.complete) t->complete_tut();
    if (c.win) {
      g.find<GameManager>("ingamegui")->game_win_called();
      // The lesson is looked at a while after the win, not in the same frame. The assert makes
      // sure it was completed before the weapons are compared.
      g.seconds(1.5);
      ASSERT_EQ(step(), 6);
    }
    g.frames(2);
    EXPECT_EQ(held(), c.held);
    EXPECT_EQ(g->settings().get_int("weapon_sel_1"), c.stored_weapon);
  }
}

// The lesson's last hint brings in the tutorial helicopter; one rocket's
// worth of damage brings it down, and its loss completes the lesson.
TEST_F(MissionLessons, TheRocketLessonEndsWithTheTutorialHelicopterDown) {
  play(4);
  // Pressing the button, instead of storing step 5, runs the whole chain: the switch to the
  // launcher, the last hint and the helicopter it brings.
  ASSERT_TRUE(click("tutorial_panel/rpg_panel/card/rpg_btn"));
  g.frames(2);
  ASSERT_EQ(step(), 5);
  // Soldiers have a tag of their own, so a count of one means a single helicopter.
  ASSERT_EQ(g->count_with_tag("Enemy"), 1u);
  eng::SceneObject* heli = g->find_with_tag("Enemy");
  auto* controller = heli->get_component<heli_controller_1>();
  ASSERT_TRUE(controller);
  g.seconds(1);
  EXPECT_EQ(step(), 5);  // flying in, firing: the lesson waits
  // The count is static and may hold helicopters from earlier tests, so the rise is checked and
  // not the total.
  const int downed = GameManager::heli_destroyed;
  g->send_message(heli, eng::Name("damage_is"), 5010);
  // A few frames for the loss to reach the tutorial and for the weapon to be changed.
  g.frames(3);
  EXPECT_EQ(GameManager::heli_destroyed, downed + 1);
  EXPECT_EQ(step(), 6);
  EXPECT_FALSE(tutorial::is_tut_running);
  EXPECT_FALSE(shown("tutorial_panel"));
  // The launcher's one rocket is spent, so the end of the lesson puts the sniper rifle in hand.
  EXPECT_EQ(held(), "sniper_1");
}

TEST_F(MissionLessons, AFinishedLessonStaysHiddenInLaterMissions) {
  play(6);
  EXPECT_FALSE(shown("tutorial_panel"));
  // The hidden tutorial is not found by its tag either, so code that looks it up this way must
  // expect null once the lessons are done.
  EXPECT_EQ(g->find_with_tag("tutorial"), nullptr);
}

}  // namespace
