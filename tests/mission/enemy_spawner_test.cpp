// The enemy spawner: rocket allowance, the three-step wave cycle, vehicles
// one per wave at rotating start points with their spawn ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/enemy_properties.h"
#include "mission/enemy_spawner.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

// Counts the enable_next_wave messages that reach the environment root.
class wave_counter : public eng::Behaviour {
 public:
  int released = 0;
  void enable_next_wave() { ++released; }
  // Messages are delivered by name, so the handler must be listed here under the exact text the
  // sender uses.
  static void reflect(eng::ClassBuilder<wave_counter>& c) {
    c.op("enable_next_wave", &wave_counter::enable_next_wave);
  }
};
// Registration lets the scene text below create this component by its type name.
ENG_REGISTER(wave_counter);

// A humvee hears its spawn id through set_spawn_id.
class humvee_probe : public eng::Behaviour {
 public:
  // Spawn ids start at 0, so -1 tells a humvee that heard nothing from one given the first id.
  int id = -1;
  void set_spawn_id(int i) { id = i; }
  static void reflect(eng::ClassBuilder<humvee_probe>& c) {
    c.op("set_spawn_id", &humvee_probe::set_spawn_id);
  }
};
ENG_REGISTER(humvee_probe);

const char* kHeli =
    R"({"objects": [{"name": "heli", "components": [{"type": "enemy_properties"}]}]})";
const char* kHumvee =
    R"({"objects": [{"name": "humvee", "components": [{"type": "humvee_probe"}]}]})";

// `tables` is the spawner's JSON fields; `gui` adds the HUD.
std::string scene_text(const std::string& tables, bool gui = true) {
  // The HUD text carries its own trailing comma, so leaving it out still gives a valid object
  // list.
  std::string hud =
      gui ? R"({"name": "ingamegui", "tag": "ingamegui", "components": [{"type": "InGameGUI"}]},)"
          : "";
  // The nested object "deeper" has the same "env" tag as the root, which lets a test see that the
  // message goes to the root. `tables` follows a comma and must therefore hold at least one field.
  return R"({"objects": [)" + hud + R"(
    {"name": "env", "tag": "env", "components": [{"type": "wave_counter"}], "children": [
      {"name": "deep", "children": [{"name": "deeper", "tag": "env"}]}]},
    {"name": "h0", "position": [10, 0, 0]}, {"name": "h1", "position": [20, 0, 0]},
    {"name": "c0", "position": [0, 50, 0]},
    {"name": "humvee_pos", "tag": "humvee_spawn_pos", "components": [{"type": "class_of_trans",
      "trasn": [{"ref": "h0"}, {"ref": "h1"}]}]},
    {"name": "heli_pos", "tag": "heli_spawn_pos", "components": [{"type": "class_of_trans",
      "trasn": [{"ref": "c0"}]}]},
    {"name": "spawner", "components": [{"type": "enemy_spawner", "heli_template": "heli",
      "humvee_template": "humvee", )" +
         tables + R"(}]}]})";
}

struct Spawner : ::testing::Test {
  eng::World w;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    // Clears lines captured by earlier tests, which would otherwise satisfy a check for a logged
    // message.
    eng::logging::clear_capture();
    eng::install_services(w, {});
    w.add_prefab_from_text("heli", kHeli);
    w.add_prefab_from_text("humvee", kHumvee);
    // level_no is static, so it is set anew for each test. The spawner uses it while loading, so a
    // test wanting another level must change it before load().
    GameManager::level_no = 2;
  }
  enemy_spawner* load(const std::string& tables, bool gui = true) {
    EXPECT_TRUE(w.add_scene_from_text(scene_text(tables, gui), "spawner_scene"));
    return w.find_object_of_type<enemy_spawner>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
  std::vector<eng::SceneObject*> named(const std::string& name) {
    std::vector<eng::SceneObject*> out;
    // Looks at root objects and leaves out those already marked for destruction, so the count
    // matches what is still in play.
    for (eng::SceneObject* r : w.roots())
      if (r->name() == name && !r->is_destroy_pending()) out.push_back(r);
    return out;
  }
};

// Tables are indexed by level number. Level 2 therefore has 2 waves, 1 helicopter, 3 humvees and a
// max_of_wave of 6.
const char* kTables = R"("number_of_waves": [0, 2, 2], "number_of_helis": [0, 0, 1],
  "number_of_humvees": [0, 1, 3], "max_number_of_waves": [0, 5, 6], "max_start_pos": 3)";

TEST_F(Spawner, RocketAllowanceIsTheLevelsVehiclesPlusSavedMissiles) {
  w.settings().set_int("saved_missiles", 2);
  auto* s = load(kTables);
  // One helicopter plus three humvees make 4. The 2 saved missiles are already in max_rockets, but
  // reach the HUD with the first frame.
  EXPECT_EQ(w.find_object_of_type<InGameGUI>()->total_level_rockets, 4);
  EXPECT_EQ(enemy_spawner::max_rockets, 6);
  EXPECT_EQ(s->max_of_wave, 0);  // read before the first frame
  frames(1);
  EXPECT_EQ(w.find_object_of_type<InGameGUI>()->total_level_rockets, 6) << "the whole allowance";
  EXPECT_EQ(s->max_waves, 2);
  EXPECT_EQ(s->max_of_wave, 6);
}

TEST_F(Spawner, LevelsBeyondTheTablesFallBackWithTheirLogLines) {
  // Level 7 still has an entry in the waves table, but the vehicle tables stop at index 0 and the
  // wave maximum is absent, so the fallbacks are used.
  GameManager::level_no = 7;
  auto* s = load(
      R"("number_of_waves": [0, 2, 3, 4, 4, 4, 4, 4], "number_of_helis": [0], "number_of_humvees": [0])",
      false);
  EXPECT_EQ(enemy_spawner::max_rockets, 3);
  EXPECT_TRUE(w.settings().has_key("saved_missiles"));
  EXPECT_TRUE(eng::logging::captured_contains(
      "problem is with the level number and array in enemy_spawner"));
  EXPECT_TRUE(
      eng::logging::captured_contains("enemy spawner::: issue in finding ingamegui script"));
  frames(1);
  EXPECT_TRUE(eng::logging::captured_contains("maximum number of waves is not defined in aray"));
  // The fallback is a range and not one number, so both ends are checked.
  EXPECT_GE(s->max_of_wave, 10);
  EXPECT_LE(s->max_of_wave, 14);
}

TEST_F(Spawner, TwoHumveeStartPointsFromIndexOneGiveOneZeroOne) {
  auto* s = load(kTables);
  frames(1);
  s->humvee_rand_pos = 1;  // as if drawn
  for (int i = 0; i < 3; ++i) s->make_humvee();
  auto hs = named("humvee");
  ASSERT_EQ(hs.size(), 3u);
  std::vector<float> xs;
  std::vector<int> ids;
  for (auto* h : hs) {
    xs.push_back(h->position().x);
    ids.push_back(h->get_component<humvee_probe>()->id);
    EXPECT_EQ(h->rotation(), eng::Quat::identity());
  }
  // Start points are at x = 10 for index 0 and x = 20 for index 1. From index 1 the order is 20,
  // then a wrap to 10, then 20, and each spawn id equals the index used.
  EXPECT_EQ(xs, (std::vector<float>{20, 10, 20}));
  EXPECT_EQ(ids, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(s->humvee_generated, 3);
}

TEST_F(Spawner, EachCycleReleasesAWaveThenOneVehicleOfEachKindAndTheRestAfterTheLastWave) {
  GameManager::level_no = 2;  // 2 waves, 1 helicopter, 3 humvees
  auto* s = load(kTables);
  auto* root = w.find("env")->get_component<wave_counter>();
  frames(5);  // four idle frames, then the clear field starts a cycle
  EXPECT_TRUE(s->can_gen_enemies);
  EXPECT_EQ(root->released, 0);
  // The cycle advances one step per frame: field found clear, wave released, vehicles made. That
  // is why the frame counts here must be exact.
  frames(1);
  EXPECT_EQ(root->released, 1);  // to the root, not to the nested "env"
  EXPECT_EQ(s->start_rand, 1);
  frames(1);
  EXPECT_EQ(s->current_wave, 1);
  EXPECT_EQ(named("heli").size(), 1u);
  EXPECT_EQ(named("humvee").size(), 1u);
  EXPECT_EQ(named("heli")[0]->get_component<enemy_properties>()->my_id, 0);

  // Vehicles are not tagged "Enemy" here, so the next cycles follow at once.
  frames(3);
  EXPECT_EQ(root->released, 2);
  EXPECT_EQ(s->current_wave, 2);  // the last wave: every remaining humvee comes now
  // One humvee came with the first wave, so the remaining 3 - 1 = 2 arrive together. The level's
  // one helicopter is already out and none is added.
  EXPECT_EQ(named("humvee").size(), 3u);
  EXPECT_EQ(named("heli").size(), 1u);
  frames(3);
  EXPECT_EQ(root->released, 3);  // the cycles go on; the wave manager decides the win
  EXPECT_EQ(named("humvee").size(), 3u);
}

TEST_F(Spawner, ACycleWaitsWhileMoreThanMinEnemiesAreAlive) {
  auto* s = load(std::string(kTables) + R"(, "min_enemies": 1)");
  // Two enemies exceed the limit of 1. On a clear field the cycle would have started by the fifth
  // frame, so twenty frames without one show that it waits.
  for (int i = 0; i < 2; ++i) w.create_object("tank")->set_tag("Enemy");
  frames(20);
  EXPECT_FALSE(s->can_gen_enemies);
  w.destroy(w.find("tank"));
  frames(1);
  EXPECT_TRUE(s->can_gen_enemies);  // one "Enemy" left: at most min_enemies
}

TEST_F(Spawner, TimedVehiclesArriveEveryTenAndTwelveSeconds) {
  auto* s = load(kTables);
  frames(1);
  s->counter = -100000;  // keep the wave cycle out of the way
  s->invoke_humvees();
  s->invoke_heli();
  // At 60 frames a second the first humvee is due at frame 600. Stopping at 599 and then running
  // two more brackets that moment with a frame to spare for rounding.
  frames(599);
  EXPECT_EQ(named("humvee").size(), 0u);
  frames(2);
  EXPECT_EQ(named("humvee").size(), 1u);
  frames(120);
  EXPECT_EQ(named("heli").size(), 1u);
  // This ends at frame 1921, about 32 seconds. Humvees came at 10, 20 and 30 seconds, while a
  // second helicopter at 24 is held back by the level's allowance of one.
  frames(60 * 20);
  EXPECT_EQ(named("humvee").size(), 3u);
  EXPECT_EQ(named("heli").size(), 1u);
}

}  // namespace
