// The wandering soldier: alternating idles at wandering points, the alarm,
// cover cycles, the pillar step-out, and its death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy_damage.h"
#include "enemies/enemy_movement1.h"
#include "enemies/position_distributor.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// Ground, two wandering points and two firing points whose descriptors are
// given; the pillars' step-out points d0 and d1.
std::string level(const std::string& props0, const std::string& props1) {
  return R"(,
    {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "wa", "position": [0, 0, 8]}, {"name": "wb", "position": [8, 0, 0]},
    {"name": "d0", "position": [-12, 0, 8]}, {"name": "d1", "position": [12, 0, 8]},
    {"name": "f0", "position": [-8, 0, 8], "components": [{"type": "target_properties", )" +
         props0 + R"(}]},
    {"name": "f1", "position": [8, 0, 8], "components": [{"type": "target_properties", )" +
         props1 + R"(}]},
    {"name": "dest_wand", "tag": "dest_wand", "components": [{"type": "position_distributor",
      "wandering_pos": [{"ref": "wa"}, {"ref": "wb"}]}]},
    {"name": "dest_pos", "tag": "dest_pos", "components": [{"type": "dest_positions",
      "dest_pos": [{"ref": "f0"}, {"ref": "f1"}]}]},
    {"name": "s", "tag": "enemy_soldier", "components": [{"type": "Animator", "controller": "soldier_nav"},
      {"type": "NavMeshAgent", "stopping_distance": 0.3}, {"type": "enemy_damage"}, {"type": "enemy_movement1"}]})";
}
const char* kCover = R"("is_blocker": true)";
const char* kPillar0 = R"("is_pillar": true, "pillar_new_destination": {"ref": "d0"})";
const char* kPillar1 = R"("is_pillar": true, "pillar_new_destination": {"ref": "d1"})";

struct Wanderer : ::testing::Test, Field {
  enemy_movement1* m() { return find<enemy_movement1>("s"); }
  eng::Animator* anim() { return find<eng::Animator>("s"); }
  eng::Vec3 pos() { return w.find("s")->position(); }
  // Runs until `done` holds (at most `secs` seconds); false if it never did.
  template <class F>
  bool until(F done, float secs) {
    for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
};

TEST_F(Wanderer, ItAlternatesIdlesOneAtEachWanderingPoint) {
  load(level(kCover, kCover));
  std::vector<std::string> points;
  std::vector<int> idles;  // altering_look_here_there when each idle began
  bool was_seeing = false;
  for (int i = 0; i < 60 * 40; ++i) {
    frames(1);
    if (m()->seeing_around && !was_seeing) {
      idles.push_back(m()->altering_look_here_there);
      points.push_back(m()->target_transform->name());
      EXPECT_LT(eng::distance(pos(), m()->target_point_wand), 1.f);
    }
    was_seeing = m()->seeing_around;
  }
  ASSERT_GE(idles.size(), 4u);
  for (size_t i = 0; i < idles.size(); ++i) {
    EXPECT_EQ(idles[i], i % 2 == 0 ? 0 : 1);     // "look_here_there" first, then "idle_look"
    if (i) {
      EXPECT_NE(points[i], points[i - 1]);  // two points: it alternates
    }
  }
}

TEST_F(Wanderer, TheAlarmRunsItToAFiringPointOnlyOnce) {
  load(level(kCover, kCover));
  seconds(1);
  m()->start_firing();
  EXPECT_TRUE(anim()->get_bool("scared_run"));
  EXPECT_TRUE(m()->stop_next_pos);
  int held = m()->recieve_pos_firing;
  ASSERT_GE(held, 0);
  m()->start_firing();  // again: no second first firing point
  EXPECT_EQ(m()->recieve_pos_firing, held);
  // A wandering point handed over now stays taken but is not walked to.
  auto* wand = w.find("dest_wand")->get_component<position_distributor>();
  int before = m()->recieve_pos_wand;
  wand->get_random_position(*m(), before);
  EXPECT_EQ(m()->recieve_pos_wand, before);
  ASSERT_TRUE(until([&] { return eng::distance(pos(), m()->target_point_firing) < 1.f; }, 10));
}

TEST_F(Wanderer, FifteenCoverCyclesSendItToTheOtherFiringPoint) {
  load(level(kCover, kCover));
  frames(1);
  m()->start_firing();
  ASSERT_TRUE(until([&] { return m()->crouching; }, 10));
  std::string first = m()->target_transform_for_firing->name();
  int cycles = 0, last = 0;
  ASSERT_TRUE(until(
      [&] {
        if (m()->fifteen_times != last) {  // one more cycle; the 15th resets the count
          EXPECT_EQ(m()->fifteen_times, last == 14 ? 0 : last + 1);
          ++cycles;
          last = m()->fifteen_times;
        }
        return m()->target_transform_for_firing->name() != first;
      },
      80));
  EXPECT_EQ(cycles, 15);
  EXPECT_FLOAT_EQ(find<eng::NavMeshAgent>("s")->speed, 4);
  EXPECT_TRUE(anim()->get_bool("after_fire_simple_run"));
}

TEST_F(Wanderer, ThePillarStepOutHappensOncePerSoldier) {
  load(level(kPillar0, kPillar1));
  frames(1);
  m()->start_firing();
  std::vector<std::string> visits;
  float nearest_d0 = 1e9f, nearest_d1 = 1e9f;
  for (int i = 0; i < 60 * 60 && visits.size() < 3; ++i) {
    frames(1);
    if (m()->pillar_bool &&
        (visits.empty() || visits.back() != m()->target_transform_for_firing->name()))
      visits.push_back(m()->target_transform_for_firing->name());
    nearest_d0 = std::min(nearest_d0, eng::distance(pos(), {-12, 0, 8}));
    nearest_d1 = std::min(nearest_d1, eng::distance(pos(), {12, 0, 8}));
  }
  ASSERT_EQ(visits.size(), 3u);
  EXPECT_NE(visits[0], visits[1]);
  EXPECT_TRUE(m()->one_time);
  EXPECT_TRUE(m()->pillar_check);
  // Only the first pillar's step-out was run to (and stopped within 2 units of).
  bool first_is_f0 = visits[0] == "f0";
  EXPECT_EQ(m()->rec_pos_pillar->name(), first_is_f0 ? "d0" : "d1");
  EXPECT_LE(first_is_f0 ? nearest_d0 : nearest_d1, 2.f);
  EXPECT_GT(first_is_f0 ? nearest_d1 : nearest_d0, 2.5f);
}

// A step-out point so close to its pillar that the soldier is already within
// 2 units of it on arrival: the step-out ends before the run starts, and he
// must still fire from the pillar and move on rather than idle there forever.
TEST_F(Wanderer, AStepOutBesideThePillarStillLeadsToFiringAndOn) {
  std::string near = level(kPillar0, kPillar1);
  for (auto [from, to] : {std::pair{"[-12, 0, 8]", "[-9.2, 0, 8]"}, std::pair{"[12, 0, 8]", "[9.2, 0, 8]"}})
    near.replace(near.find(from), std::string(from).size(), to);
  load(near);
  frames(1);
  m()->start_firing();
  std::vector<std::string> visits;
  for (int i = 0; i < 60 * 60 && visits.size() < 2; ++i) {
    frames(1);
    if (m()->pillar_bool &&
        (visits.empty() || visits.back() != m()->target_transform_for_firing->name()))
      visits.push_back(m()->target_transform_for_firing->name());
  }
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_NE(visits[0], visits[1]);
  EXPECT_TRUE(m()->pillar_check);
}

TEST_F(Wanderer, DeathStopsAndRemovesTheAgentAndTheBehaviour) {
  load(level(kCover, kCover));
  seconds(0.5f);
  find<enemy_damage>("s")->is_dead = true;
  frames(2);
  EXPECT_FALSE(find<eng::NavMeshAgent>("s"));
  EXPECT_FALSE(m()->enabled());
  EXPECT_TRUE(m()->is_soldier_dead);
}

TEST_F(Wanderer, AGoldenShotStopsTheAgentWhereItIs) {
  load(level(kCover, kCover));
  seconds(0.5f);
  auto* agent = find<eng::NavMeshAgent>("s");
  ASSERT_TRUE(agent->has_path());
  w.send_message(w.find("s"), "golden_shot_stop_navmesh_agent");
  EXPECT_FALSE(agent->has_path());
  EXPECT_TRUE(agent->is_stopped());
  eng::Vec3 at = pos();
  seconds(1);
  EXPECT_LT(eng::distance(pos(), at), 0.3f);
}

}  // namespace
