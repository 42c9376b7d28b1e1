// The post shooters: the run to the post, bursts of max_shooting_allowed + 1
// shots, where the shots go, hits on the way, and the tower shooter's burst
// fire and tour of posts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "enemies/dest_positions.h"
#include "enemies/enemy_attacking_active_sol.h"
#include "enemies/enemy_attacking_tower.h"
#include "enemies/enemy_attacking_wave.h"
#include "enemies/enemy_bullet_mover.h"
#include "platform/animation.h"
#include "soldier_fixture.h"

using soldiertest::Field;

namespace {

// Route 0 of both post containers leads to (0, 0, 10).
const char* kPosts = R"(,
  {"name": "post", "position": [0, 0, 10]},
  {"name": "route0", "components": [{"type": "class_of_trans", "trasn": [{"ref": "post"}]}]},
  {"name": "dest_pos", "tag": "dest_pos", "components": [{"type": "dest_positions",
    "array_class_of_trans": [{"ref": "route0"}]}]},
  {"name": "dest_pos_active", "tag": "dest_pos_active", "components": [{"type": "dest_positions",
    "array_class_of_trans": [{"ref": "route0"}]}]})";

// The text starts with a comma because Field::load appends it to its own object list. The soldier
// sits under a holder so that a test can see it leave its parent, and `fields` goes inside the
// shooter component, where the default spawn id 0 picks route 0.
std::string shooter(const std::string& kind, const std::string& fields = R"("my_spawn_id_is": 0)") {
  return R"(, {"name": "holder", "children": [{"name": "s", "tag": "enemy_soldier", "components": [
    {"type": "Animator", "controller": "soldier_route"},
    {"type": ")" +
         kind + R"(", "bullet": "test_bullet", )" + fields + R"(}]}]})";
}

struct PostField : Field {
  // The soldier is a root once it has left its holder and a child before that, so both paths are
  // tried.
  eng::SceneObject* s() { return w.find("s", true) ? w.find("s", true) : w.find("holder/s", true); }
  post_shooter* gun() { return s()->get_component<post_shooter>(); }
  // The targets of the bullets made since the last call, in order.
  std::vector<eng::Vec3> new_shots() {
    std::vector<eng::Vec3> out;
    // Only bullets still in the scene can be found here, so a caller that wants them all in order
    // polls every frame. The insert into seen_ succeeds once per instance id, which keeps a bullet
    // in flight from being reported twice.
    for (eng::SceneObject* r : w.roots())
      if (r->name() == "test_bullet" && seen_.insert(r->instance_id()).second)
        out.push_back(r->get_component<enemy_bullet_mover>()->target);
    return out;
  }
  // Shots of each whole burst over `secs` seconds (the first one, already
  // begun, is skipped), each checked against the burst's own draw.
  std::vector<int> bursts(float secs) {
    std::vector<int> sizes;
    // start stays at -1 until a crouch has given way to shooting, which is what leaves out a burst
    // already under way.
    int start = -1, drawn = 0;
    eng::Name last = gun()->current_state_name;
    for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
      frames(1);
      eng::Name now = gun()->current_state_name;
      // A burst ends on the frame that enters the crouch. With 7 bullets before it and a draw of
      // 1, the count must stand at 9, a size of 2.
      if (now == "crouch_state" && last != now && start >= 0) {
        sizes.push_back(gun()->bullet_count - start);
        EXPECT_EQ(sizes.back(), drawn + 1);
      }
      if (now == "shooting_state" && last == "crouch_state") {
        start = gun()->bullet_count;
        // The draw is read as the burst begins and kept, so the check at its end does not depend
        // on a later draw.
        drawn = gun()->max_shooting_allowed;
      }
      last = now;
    }
    return sizes;
  }
  std::set<uint64_t> seen_;
};

struct Posts : ::testing::Test, PostField {};

TEST_F(Posts, TheShooterRunsToThePostOfItsRouteAndStartsABurst) {
  load(std::string(kPosts) + shooter("enemy_attacking_active_sol"));
  frames(1);
  EXPECT_FALSE(s()->parent());  // it leaves its parent when enabled
  EXPECT_TRUE(gun()->is_running);
  EXPECT_TRUE(s()->get_component<eng::Animator>()->get_bool("running"));
  seconds(2.1f);  // 10 units at 5 per second
  EXPECT_FALSE(gun()->is_running);
  EXPECT_LT(eng::distance(s()->position(), {0, 0, 10}), 0.2f);
  EXPECT_EQ(gun()->current_state_name, eng::Name("shooting_state"));
  seconds(0.6f);  // the first shooting state begins after the aim
  EXPECT_EQ(gun()->bullet_count, 1);
}

TEST_F(Posts, ABurstFiresMaxShootingAllowedPlusOneShots) {
  struct Case {
    const char* kind;
    int min, max;
  };
  // The limits are the draw plus one: a wave shooter has to draw 1 each time, an active soldier 5
  // to 14.
  for (Case c : {Case{"enemy_attacking_wave", 2, 2}, Case{"enemy_attacking_active_sol", 6, 15}}) {
    SCOPED_TRACE(c.kind);
    // A new field for each kind seeds the random numbers afresh and starts counting from a new
    // soldier.
    PostField f;
    f.load(std::string(kPosts) + shooter(c.kind));
    f.seconds(2.2f);
    std::vector<int> sizes = f.bursts(90);
    ASSERT_GE(sizes.size(), 3u);
    for (int n : sizes) {
      EXPECT_GE(n, c.min);
      EXPECT_LE(n, c.max);
    }
  }
}

TEST_F(Posts, EveryFifthBulletGoesToThePlayerTheOthersScatterAroundTheCamera) {
  load(std::string(kPosts) + shooter("enemy_attacking_active_sol"));
  std::vector<eng::Vec3> shots;
  for (int i = 0; i < 60 * 30 && shots.size() < 15; ++i) {
    frames(1);
    // Polling every frame keeps the shots in firing order, so index i holds bullet i + 1.
    for (eng::Vec3 t : new_shots()) shots.push_back(t);
  }
  ASSERT_GE(shots.size(), 15u);
  const eng::Vec3 player{0, 0, -40}, camera{0, 1.5f, -40};
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("bullet " + std::to_string(i + 1));
    if ((i + 1) % 5 == 0) {
      EXPECT_EQ(shots[i], player);
      continue;
    }
    eng::Vec3 d = shots[i] - camera;
    // The camera stands at x = 0, so d.x is the target's own x and the exact comparison loses
    // nothing to rounding.
    EXPECT_TRUE(d.x == -2 || d.x == -1 || d.x == 0 || d.x == 1);
    EXPECT_GE(d.y, -1.5f);
    EXPECT_LE(d.y, 0.5f);
    EXPECT_EQ(d.z, 0);
  }
}

TEST_F(Posts, WithoutARouteTheShooterStaysWhereItIs) {
  // The container holds route 0 alone, so id 4 finds none.
  load(std::string(kPosts) + shooter("enemy_attacking_active_sol", R"("my_spawn_id_is": 4)"));
  // Longer than the 2.7 seconds in which a shooter with a route has run to its post and fired.
  seconds(3);
  EXPECT_FALSE(gun()->target_transform);
  EXPECT_EQ(s()->position(), (eng::Vec3{}));
  EXPECT_EQ(gun()->bullet_count, 0);
  EXPECT_TRUE(gun()->player);
  EXPECT_TRUE(gun()->main_camera);
}

TEST_F(Posts, AHitOnTheWayInterruptsTheRunThenItRunsOn) {
  load(std::string(kPosts) + shooter("enemy_attacking_wave"));
  seconds(0.5f);
  gun()->play_hit_2();
  // No frame has run since the hit, so the call itself must stop the run and switch the state.
  EXPECT_FALSE(gun()->is_running);
  EXPECT_EQ(gun()->current_state_name, eng::Name("hit_state"));
  float z = s()->position().z;
  seconds(0.6f);
  EXPECT_EQ(s()->position().z, z);
  seconds(0.2f);
  EXPECT_TRUE(gun()->is_running);
  EXPECT_FALSE(s()->get_component<eng::Animator>()->get_bool("being_hit"));
  seconds(2);
  EXPECT_LT(eng::distance(s()->position(), {0, 0, 10}), 0.2f);
}

TEST_F(Posts, AHitAtThePostFlashesBeingHitForAFifthOfASecond) {
  load(std::string(kPosts) + shooter("enemy_attacking_wave"));
  seconds(2.5f);
  gun()->play_hit_2();
  auto* anim = s()->get_component<eng::Animator>();
  EXPECT_TRUE(anim->get_bool("being_hit"));
  // That is 15 frames, just past the 12 of a fifth of a second.
  seconds(0.25f);
  EXPECT_FALSE(anim->get_bool("being_hit"));
}

TEST_F(Posts, TheTowerShooterWithNoPostsNeverLeavesAndFiresAtMostOneBulletAFrame) {
  load(
      R"(, {"name": "s", "position": [3, 8, 0], "components": [{"type": "Animator", "controller": "soldier_route"},
          {"type": "enemy_attacking_tower", "bullet": "test_bullet"}]})");
  for (int i = 0; i < 60 * 20; ++i) {
    // Comparing around a single frame catches two shots in one step, which a total over the 20
    // seconds would hide.
    int before = gun()->bullet_count;
    frames(1);
    EXPECT_LE(gun()->bullet_count - before, 1);
  }
  EXPECT_GT(gun()->bullet_count, 10);
  EXPECT_EQ(s()->position(), (eng::Vec3{3, 8, 0}));
}

TEST_F(Posts, TheTowerShooterToursItsPostsInTurn) {
  load(R"(, {"name": "p0", "position": [5, 0, 0]}, {"name": "p1", "position": [0, 0, 5]},
         {"name": "s", "components": [{"type": "Animator", "controller": "soldier_route"},
          {"type": "enemy_attacking_tower", "bullet": "test_bullet", "speed": 10,
           "shoot_point": [{"ref": "p0"}, {"ref": "p1"}]}]})");
  std::vector<std::string> visited;
  for (int i = 0; i < 60 * 30; ++i) {
    frames(1);
    auto* t = gun()->target_transform.get();
    // A target is noted only when it changes, so the many frames spent on one post give one entry.
    if (t && (visited.empty() || visited.back() != t->name())) visited.push_back(t->name());
  }
  ASSERT_GE(visited.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(visited.begin(), visited.begin() + 3),
            (std::vector<std::string>{"p0", "p1", "p0"}));
  EXPECT_GT(gun()->bullet_count, 3);
}

}  // namespace
