// Soldiers of every kind hold still and hold their fire while a golden
// bullet flies, an automatic shot runs, or the mission is not being played
// (HUD Mode other than 0), and carry on afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/enemy_attacking_1.h"
#include "enemies/post_shooter.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// The points lie 30 units from the soldier's start, which leaves him distance to cover after the
// freeze.
const char* kPoints = R"(,
  {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "far", "position": [0, 0, 30]}, {"name": "far2", "position": [30, 0, 0]},
  {"name": "route0", "components": [{"type": "class_of_trans", "trasn": [{"ref": "far"}]}]},
  {"name": "dest_wand", "tag": "dest_wand", "components": [
    {"type": "array_class_of_trans", "class_of_trans_array": [{"ref": "route0"}]},
    {"type": "position_distributor", "wandering_pos": [{"ref": "far"}, {"ref": "far2"}]}]},
  {"name": "dest_pos_active", "tag": "dest_pos_active", "components": [{"type": "dest_positions",
    "array_class_of_trans": [{"ref": "route0"}]}]})";

struct Kind {
  const char* name;
  const char* soldier;                // its components
  // Takes the soldier to where a freeze has something to stop. The patroller, for one, gets 0.4
  // seconds to come through a first wait of up to 0.3.
  std::function<void(Field&)> begin;  // sets it going
};

std::vector<Kind> kinds() {
  return {
      {"route patroller", R"({"type": "Animator", "controller": "soldier_wave"},
         {"type": "enemy_movement_wave", "my_spawn_id_is": 0})",
       [](Field& f) { f.seconds(0.4f); }},
      {"post shooter", R"({"type": "Animator", "controller": "soldier_route"},
         {"type": "enemy_attacking_active_sol", "my_spawn_id_is": 0, "bullet": "test_bullet"})",
       [](Field& f) { f.frames(2); }},
      {"tower shooter", R"({"type": "Animator", "controller": "soldier_route"},
         {"type": "enemy_attacking_tower", "bullet": "test_bullet"})",
       [](Field& f) { f.frames(2); }},
      {"waypoint walker", R"({"type": "Animator", "controller": "soldier_wave"},
         {"type": "enemy_attacking_1"})",
       [](Field& f) {
         // He is sent to a goal by hand, after one frame has run in the new world.
         f.frames(1);
         f.find<enemy_attacking_1>("s")->StartEscaping(f.w.find("far"));
       }},
      {"wandering soldier", R"({"type": "Animator", "controller": "soldier_nav"},
         {"type": "NavMeshAgent"}, {"type": "enemy_movement1"})",
       [](Field& f) { f.seconds(0.5f); }},
  };
}

struct Freeze {
  const char* name;
  // Called with true to begin the freeze and with false to end it.
  std::function<void(Field&, bool)> set;
};

// The first two are static flags shared by every Field. The other two set the Mode of one HUD, and
// their 1 and -1 try both sides of 0.
std::vector<Freeze> freezes() {
  return {
      {"golden bullet", [](Field&, bool on) { golden_effect_controller::is_golden_bullet = on; }},
      {"automatic shot", [](Field&, bool on) { auto_shoot::is_auto_shot = on; }},
      {"paused", [](Field& f, bool on) { f.gui()->Mode = on ? 1 : 0; }},
      {"start panel", [](Field& f, bool on) { f.gui()->Mode = on ? -1 : 0; }},
  };
}

// What a frozen soldier must not change: where it is and how many shots it fired.
struct Snapshot {
  eng::Vec3 at;
  int shots;
};
Snapshot snap(Field& f) {
  // Soldiers without a post_shooter count 0 shots, so for them the distance decides alone.
  auto* gun = f.find<post_shooter>("s");
  return {f.w.find("s")->position(), gun ? gun->bullet_count : 0};
}

TEST(SoldierFreeze, EveryKindHoldsStillAndHoldsFireWhileFrozen) {
  for (const Kind& k : kinds()) {
    for (const Freeze& z : freezes()) {
      SCOPED_TRACE(std::string(k.name) + " / " + z.name);
      // Each of the 20 pairs gets its own world, so no soldier inherits a position or a shot
      // count.
      Field f;
      f.load(std::string(kPoints) + R"(, {"name": "s", "tag": "enemy_soldier", "components": [)" +
             k.soldier + "]}");
      k.begin(f);
      z.set(f, true);
      f.frames(1);  // a wandering soldier's agent stops within the frame
      Snapshot before = snap(f);
      f.seconds(2);
      Snapshot during = snap(f);
      // A small drift is allowed, while the shots must match exactly.
      EXPECT_LT(eng::distance(during.at, before.at), 0.05f);
      EXPECT_EQ(during.shots, before.shots);
      z.set(f, false);
      f.seconds(3);
      Snapshot after = snap(f);
      // Either sign will do: a tower shooter with no posts never leaves its place and can only
      // fire, while a walker without a gun can only move.
      bool carried_on = eng::distance(after.at, during.at) > 0.5f || after.shots > during.shots;
      EXPECT_TRUE(carried_on);
    }
  }
  // The flags are static and outlast the last Field, so they are left off for the next test.
  golden_effect_controller::is_golden_bullet = false;
  auto_shoot::is_auto_shot = false;
}

}  // namespace
