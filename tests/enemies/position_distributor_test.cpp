// Exclusive hand-out of wandering and firing points, and the route lookup of
// the firing-point container.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "enemies/dest_positions.h"
#include "enemies/position_distributor.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

// Stands in for a soldier: keeps what it was handed, as the movement
// behaviours do.
struct fake_soldier {
  // Null and -1 mean that nothing was handed out; the empty-list test relies on these starting
  // values.
  eng::SceneObject* wander = nullptr;
  int wander_index = -1;
  eng::SceneObject* firing = nullptr;
  int firing_index = -1;
  // The index is kept because the next request passes it back as the point to give up. Wandering
  // and firing have separate pairs, so one soldier can hold a point from each container at once.
  void set_next_firing_pos(eng::SceneObject* p, int i) { wander = p, wander_index = i; }
  void set_next_firing_pos_for_firing(eng::SceneObject* p, int i) { firing = p, firing_index = i; }
};

// A level with `n` wandering points and `n` firing points.
std::string level_text(int n) {
  std::string objs, wand, fire;
  for (int i = 0; i < n; ++i) {
    // Every point ends with a comma because r0 always follows it, while the references below put
    // the comma in front. Both lists therefore stay valid JSON, even with n = 0.
    objs += R"({"name": "p)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 10) + ", 0, 0]},";
    wand += std::string(i ? "," : "") + R"({"ref": "p)" + std::to_string(i) + R"("})";
  }
  // Both containers refer to the same objects, so index 1 is p1 in either; only their lock lists
  // are separate.
  fire = wand;
  return R"({"objects": [)" + objs + R"(
    {"name": "r0", "components": [{"type": "class_of_trans", "trasn": [{"ref": "dest_wand"}]}]},
    {"name": "dest_wand", "tag": "dest_wand", "components": [{"type": "position_distributor", "wandering_pos": [)" +
         wand + R"(]}]},
    {"name": "dest_pos", "tag": "dest_pos", "components": [{"type": "dest_positions", "dest_pos": [)" + fire +
         R"(], "array_class_of_trans": [{"ref": "r0"}]}]}]})";
}

struct Distributor : ::testing::Test {
  eng::World w;
  position_distributor* wand = nullptr;
  dest_positions* fire = nullptr;
  void build(int n) {
    ASSERT_TRUE(w.add_scene_from_text(level_text(n), "level"));
    wand = w.find_with_tag(eng::Name("dest_wand"))->get_component<position_distributor>();
    fire = w.find_with_tag(eng::Name("dest_pos"))->get_component<dest_positions>();
    ASSERT_TRUE(wand && fire);
  }
};

// An index of -1 says the soldier holds nothing yet, so two such requests must leave exactly two
// locks set.
TEST_F(Distributor, StartsAllFreeAndAFirstRequestFreesNothing) {
  build(3);
  // Despite the name, true marks a taken point and false a free one.
  EXPECT_EQ(wand->pos_free_lock_wand, (std::vector<bool>{false, false, false}));
  fake_soldier a, b;
  wand->get_random_position(a, -1);
  wand->get_random_position(b, -1);
  ASSERT_GE(a.wander_index, 0);
  ASSERT_GE(b.wander_index, 0);
  EXPECT_NE(a.wander_index, b.wander_index);
  EXPECT_EQ(a.wander, wand->point(a.wander_index));
  int taken = 0;
  for (bool t : wand->pos_free_lock_wand) taken += t;
  EXPECT_EQ(taken, 2);
}

TEST_F(Distributor, OneSoldierAlternatesBetweenTwoPoints) {
  build(2);
  fake_soldier s;
  wand->get_random_position(s, -1);
  int last = s.wander_index;
  for (int i = 0; i < 20; ++i) {
    wand->get_random_position(s, s.wander_index);
    // With two points and one of them held, the other is the only choice: from 0 the soldier must
    // go to 1, and from 1 back to 0.
    EXPECT_EQ(s.wander_index, 1 - last);
    last = s.wander_index;
    EXPECT_TRUE(wand->pos_free_lock_wand[static_cast<size_t>(last)]);
    EXPECT_FALSE(wand->pos_free_lock_wand[static_cast<size_t>(1 - last)]);
  }
}

TEST_F(Distributor, WithNoOtherFreePointTheSoldierKeepsItsOwn) {
  build(2);
  fake_soldier a, b, c;
  // These two requests use up both firing points, which sets up the case where nothing is left to
  // swap to.
  fire->get_random_position_for_firing(a, -1);
  fire->get_random_position_for_firing(b, -1);
  eng::logging::clear_capture();
  fire->get_random_position_for_firing(a, a.firing_index);  // nothing else free
  EXPECT_NE(a.firing_index, b.firing_index);
  EXPECT_EQ(fire->pos_free_lock_fired, (std::vector<bool>{true, true}));
  EXPECT_TRUE(eng::logging::captured_contains("no free point; keeping point"));
  // A newcomer with nothing held is still given a valid point.
  fire->get_random_position_for_firing(c, -1);
  // Both points are already locked here, so the newcomer has to share one; exclusive holding gives
  // way to having somewhere to go, and only a non-null point is checked.
  EXPECT_NE(c.firing, nullptr);
}

TEST_F(Distributor, AnEmptyListHandsOutNothing) {
  build(0);
  fake_soldier s;
  wand->get_random_position(s, -1);
  EXPECT_EQ(s.wander_index, -1);
  EXPECT_EQ(s.wander, nullptr);
}

// Many soldiers redrawing in random order, some dying (keeping their points
// for good): no two living or dead soldiers ever hold the same point.
TEST_F(Distributor, NoTwoSoldiersEverHoldTheSamePoint) {
  // There must be more points than soldiers: with all 30 holding one, 10 stay free, so a redraw
  // can always find another point and the checks below can be strict.
  constexpr int kPoints = 40, kSoldiers = 30;
  build(kPoints);
  // A fixed seed makes the test's own draws the same on each run, so a failing round can be
  // repeated.
  eng::rng().seed(777);
  std::vector<fake_soldier> soldiers(kSoldiers);
  std::vector<bool> dead(kSoldiers, false);
  for (auto& s : soldiers) {
    wand->get_random_position(s, -1);
    fire->get_random_position_for_firing(s, -1);
  }
  for (int round = 0; round < 5000; ++round) {
    int k = eng::rng().range(0, kSoldiers);
    // The dead make no more requests but stay in the list, so their points still count as held in
    // the checks below.
    if (dead[static_cast<size_t>(k)]) continue;
    fake_soldier& s = soldiers[static_cast<size_t>(k)];
    int before = s.wander_index;
    if (eng::rng().range(0, 2) == 0) {
      wand->get_random_position(s, s.wander_index);
      EXPECT_NE(s.wander_index, before);  // never the point it already holds
    } else {
      fire->get_random_position_for_firing(s, s.firing_index);
    }
    // Roughly one turn in 500 ends in a death, so over 5000 rounds fewer than ten soldiers die on
    // average and plenty keep moving.
    if (eng::rng().range(0, 500) == 0) dead[static_cast<size_t>(k)] = true;

    std::set<int> wander_held, firing_held;
    for (const auto& o : soldiers) {
      // The insert reports false when the index is already in the set, which means two soldiers
      // share that point.
      EXPECT_TRUE(wander_held.insert(o.wander_index).second) << "round " << round;
      EXPECT_TRUE(firing_held.insert(o.firing_index).second) << "round " << round;
    }
    // The lock lists mark exactly the held points.
    for (int i = 0; i < kPoints; ++i) {
      ASSERT_EQ(wand->pos_free_lock_wand[static_cast<size_t>(i)], wander_held.count(i) == 1);
      ASSERT_EQ(fire->pos_free_lock_fired[static_cast<size_t>(i)], firing_held.count(i) == 1);
    }
    // A failed EXPECT does not end the test, so the loop stops here after the first bad round
    // instead of repeating the failure thousands of times.
    if (HasFailure()) break;
  }
}

TEST_F(Distributor, FiringContainerLooksUpRoutesBySpawnId) {
  build(2);
  ASSERT_NE(fire->route(0), nullptr);
  // The level's only route, r0, lists the dest_wand object itself as its point, so id 0 is valid
  // and id 1 is already past the end.
  EXPECT_EQ(fire->route(0)->point(0)->name(), "dest_wand");
  EXPECT_EQ(fire->route(1), nullptr);
  EXPECT_EQ(fire->route(-1), nullptr);
}

}  // namespace
