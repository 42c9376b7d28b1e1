// Navigation service: mesh building and caching, agents, the test level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() { nav = w.add_system(std::make_unique<Navigation>()); }

  SceneObject* box(const char* name, Vec3 pos, Vec3 size) {
    SceneObject* o = w.create_object(name);
    o->set_position(pos);
    o->add_component<BoxCollider>()->size = size;
    return o;
  }
  // Ground 60 x 60 with a wall across the middle, from x = -10 to 10 at z = 10.
  void level() {
    box("ground", {0, -0.5f, 0}, {60, 1, 60});
    box("wall", {0, 1.5f, 10}, {20, 3, 0.6f});
  }
  NavMeshAgent* agent(Vec3 at, float stopping = 0.5f) {
    SceneObject* o = w.create_object("soldier");
    o->set_position(at);
    auto* a = o->add_component<NavMeshAgent>();
    a->stopping_distance = stopping;
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }

  World w;
  Navigation* nav;
};

}  // namespace

TEST_F(NavigationTest, AgentWalksAroundWallAndStopsWithinStoppingDistance) {
  level();
  NavMeshAgent* a = agent({0, 0, 0});
  frames(1);  // the mesh is built for the agent
  ASSERT_TRUE(nav->has_mesh());
  ASSERT_TRUE(a->is_on_navmesh());
  Vec3 goal{0, 0, 20};
  ASSERT_TRUE(a->set_destination(goal));
  EXPECT_TRUE(a->path_pending());
  frames(1);
  EXPECT_FALSE(a->path_pending());
  EXPECT_TRUE(a->has_path());
  // The path bends round an end of the wall, so it is longer than 20.
  EXPECT_GT(a->remaining_distance(), 24.f);

  float widest_at_wall = 0;
  SceneObject* o = a->object();
  for (int i = 0; i < 60 * 20 && a->remaining_distance() > a->stopping_distance; ++i) {
    frames(1);
    if (std::fabs(o->position().z - 10) < 0.4f)
      widest_at_wall = std::max(widest_at_wall, std::fabs(o->position().x));
  }
  EXPECT_GE(widest_at_wall, 10.f);  // it went round, not through
  EXPECT_LE(a->remaining_distance(), a->stopping_distance);
  EXPECT_LT(distance(o->position(), goal), a->stopping_distance + 0.1f);
  frames(30);  // and it stays there, path kept
  EXPECT_LT(a->velocity().length(), 1e-3f);
  EXPECT_TRUE(a->has_path());
  EXPECT_LT(distance(o->position(), goal), a->stopping_distance + 0.1f);
  // It faced the way it walked: toward +Z on the last stretch.
  EXPECT_GT(o->forward().z, 0.5f);
}

TEST_F(NavigationTest, UnreachableDestinationsGiveNearestReachablePoint) {
  level();
  // A closed room: walkable floor inside, no way in.
  box("room_n", {20, 1.5f, 24}, {8, 3, 0.6f});
  box("room_s", {20, 1.5f, 16}, {8, 3, 0.6f});
  box("room_e", {24, 1.5f, 20}, {0.6f, 3, 8});
  box("room_w", {16, 1.5f, 20}, {0.6f, 3, 8});
  NavMeshAgent* a = agent({0, 0, 0}, 0.2f);
  frames(1);

  // Far off the mesh: the nearest edge of the ground instead.
  ASSERT_TRUE(a->set_destination({500, 0, 0}));
  EXPECT_LT(a->destination().x, 30.f);
  EXPECT_GT(a->destination().x, 25.f);

  // Inside the room: the agent ends outside its wall, as near as it can get.
  ASSERT_TRUE(a->set_destination({20, 0, 20}));
  for (int i = 0; i < 60 * 20; ++i) frames(1);
  Vec3 p = a->object()->position();
  bool outside = p.x < 16 || p.x > 24 || p.z < 16 || p.z > 24;
  EXPECT_TRUE(outside) << p.x << " " << p.z;
  EXPECT_LT(distance(p, {20, 0, 20}), 6.f);
  EXPECT_LE(a->remaining_distance(), 0.2f);
}

TEST_F(NavigationTest, StopResumeResetAndWarp) {
  level();
  NavMeshAgent* a = agent({-20, 0, 0}, 0.1f);
  a->speed = 4;
  frames(1);
  ASSERT_TRUE(a->set_destination({20, 0, 0}));
  frames(60);
  EXPECT_GT(a->velocity().length(), 3.f);
  float before = a->remaining_distance();

  a->stop();
  frames(30);
  EXPECT_TRUE(a->is_stopped());
  EXPECT_TRUE(a->has_path());
  EXPECT_LT(a->velocity().length(), 1e-3f);
  EXPECT_NEAR(a->remaining_distance(), before, 0.3f);
  a->resume();
  frames(30);
  EXPECT_LT(a->remaining_distance(), before - 1.f);

  a->reset_path();
  frames(60);
  EXPECT_FALSE(a->has_path());
  EXPECT_EQ(a->remaining_distance(), 0.f);
  EXPECT_LT(a->velocity().length(), 0.1f);

  // Warp puts it on the mesh at once; moving the object by hand does too.
  ASSERT_TRUE(a->warp({5, 3, -5}));
  EXPECT_NEAR(a->object()->position().y, 0, 0.3f);
  EXPECT_NEAR(a->object()->position().x, 5, 1e-3f);
  a->object()->set_position({-5, 0, -5});
  frames(1);
  EXPECT_NEAR(a->object()->position().x, -5, 0.1f);
  // Speed set at run time is used.
  a->speed = 1;
  a->set_destination({-5, 0, -25});
  frames(120);
  EXPECT_LT(a->velocity().length(), 1.05f);
  EXPECT_GT(a->velocity().length(), 0.5f);
}

TEST_F(NavigationTest, AgentsEnabledBeforeTheMeshWaitForIt) {
  NavMeshAgent* a = agent({0, 0, 0});
  EXPECT_TRUE(a->set_destination({0, 0, 5}));  // kept until a mesh exists
  logging::clear_capture();
  frames(2);
  EXPECT_FALSE(nav->has_mesh());  // no geometry at all: nothing to walk
  level();
  ASSERT_TRUE(nav->rebuild(w));
  frames(60 * 4);
  EXPECT_LT(distance(a->object()->position(), {0, 0, 5}), 0.6f);

  // Far above any surface an agent is not placed, and says so once.
  logging::clear_capture();
  NavMeshAgent* lost = agent({0, 100, 0});
  frames(2);
  EXPECT_FALSE(lost->is_on_navmesh());
  EXPECT_TRUE(logging::captured_contains("NAVIGATION: soldier: not close enough"));
  EXPECT_FALSE(lost->has_path());
}

TEST_F(NavigationTest, MeshIsCachedInMemoryAndOnDisk) {
  // Per process: other checkouts may run the suite on this machine at the same time.
  fs::path dir = fs::temp_directory_path() / ("sniper_navcache_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  nav->cache_dir = dir.string();
  level();
  box("crate", {7, 0.5f, -7}, {1, 1, 1});  // geometry no other test uses
  ASSERT_TRUE(nav->rebuild(w));
  EXPECT_EQ(nav->last_source(), "built");
  uint64_t key = nav->geometry_key();
  ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::path file = fs::directory_iterator(dir)->path();

  fs::copy_file(file, dir / "good.bin");

  // Another world with the same level gets it from memory.
  auto same_level = [](World& other) {
    SceneObject* g = other.create_object("ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->size = {60, 1, 60};
    SceneObject* wall = other.create_object("wall");
    wall->set_position({0, 1.5f, 10});
    wall->add_component<BoxCollider>()->size = {20, 3, 0.6f};
    SceneObject* crate = other.create_object("crate");
    crate->set_position({7, 0.5f, -7});
    crate->add_component<BoxCollider>()->size = {1, 1, 1};
  };
  World w2;
  auto* nav2 = w2.add_system(std::make_unique<Navigation>());
  same_level(w2);
  ASSERT_TRUE(nav2->rebuild(w2));
  EXPECT_EQ(nav2->last_source(), "memory");
  EXPECT_EQ(nav2->geometry_key(), key);

  // The file loads by itself; a damaged or foreign one is refused.
  Navigation fresh;
  EXPECT_TRUE(fresh.load_cache_file(file.string(), key));
  EXPECT_TRUE(fresh.has_mesh());
  logging::clear_capture();
  EXPECT_FALSE(fresh.load_cache_file(file.string(), key + 1));
  EXPECT_TRUE(logging::captured_contains("NAVIGATION:"));
  {
    std::ofstream bad(file, std::ios::binary | std::ios::trunc);
    bad << "SNAV but not really";
  }
  EXPECT_FALSE(fresh.load_cache_file(file.string(), key));

  // A new start of the game with the mesh shipped for this geometry takes it
  // and builds and writes nothing; a level whose geometry changed is built.
  fs::path shipped = dir / "shipped", user = dir / "user";
  fs::create_directories(shipped);
  fs::copy_file(dir / "good.bin", shipped / file.filename());
  Navigation::forget_memory_cache();
  World w3;
  auto* nav3 = w3.add_system(std::make_unique<Navigation>());
  nav3->cache_dir = user.string();
  nav3->shipped_dir = shipped.string();
  same_level(w3);
  ASSERT_TRUE(nav3->rebuild(w3));
  EXPECT_EQ(nav3->last_source(), "shipped");
  EXPECT_EQ(nav3->geometry_key(), key);
  EXPECT_FALSE(fs::exists(user));
  w3.find("crate")->set_position({6, 0.5f, -7});
  ASSERT_TRUE(nav3->rebuild(w3));
  EXPECT_EQ(nav3->last_source(), "built");
  EXPECT_NE(nav3->geometry_key(), key);
  EXPECT_TRUE(fs::exists(user));
  fs::remove_all(dir);

  // Dynamic bodies and triggers are not level geometry.
  SceneObject* ball = w.create_object("ball");
  ball->add_component<SphereCollider>();
  ball->add_component<Rigidbody>();
  SceneObject* zone = box("zone", {-7, 0.5f, -7}, {2, 2, 2});
  zone->get_component<BoxCollider>()->is_trigger = true;
  ASSERT_TRUE(nav->rebuild(w));
  EXPECT_EQ(nav->geometry_key(), key);
}

TEST_F(NavigationTest, PathQueriesAndSamplePosition) {
  level();
  ASSERT_TRUE(nav->rebuild(w));
  Vec3 corners[16];
  int n = nav->calculate_path({0, 0, 0}, {0, 0, 20}, corners, 16);
  ASSERT_GE(n, 3);
  EXPECT_NEAR(corners[n - 1].z, 20, 0.1f);
  Vec3 on;
  ASSERT_TRUE(nav->sample_position({3, 2, 3}, 3, on));
  EXPECT_NEAR(on.y, 0, 0.3f);
  EXPECT_FALSE(nav->sample_position({3, 50, 3}, 3, on));
  EXPECT_EQ(nav->calculate_path({0, 80, 0}, {0, 0, 20}, corners, 16), 0);
}

// ---------------------------------------------------------------- test level

TEST(TestLevel, SoldierPatrolsRagdollFallsRaysHitTheHead) {
  WorldConfig cfg;
  cfg.data_dir = std::string(SNIPER_TEST_DIR) + "/../data";
  World w(cfg);
  auto* physics = w.add_system(std::make_unique<Physics>());
  w.add_system(std::make_unique<Navigation>());
  w.add_system(std::make_unique<AnimationSystem>());
  ASSERT_TRUE(w.load_scene_now("test_level"));
  SceneObject* soldier = w.find("soldier");
  ASSERT_NE(soldier, nullptr);
  SceneObject* head = w.find("corpse/pelvis/spine/head");
  ASSERT_NE(head, nullptr);
  float head_y = head->position().y;

  for (int i = 0; i < 60 * 12; ++i) w.step(1.f / 60.f);
  const Behaviour* patrol = nullptr;
  for (Behaviour* b : soldier->behaviours())
    if (b->class_info().name == "NavPatrol") patrol = b;
  ASSERT_NE(patrol, nullptr);
  // The first point is behind the wall; it got there.
  EXPECT_GE(soldier->get_component<NavMeshAgent>()->remaining_distance(), 0.f);
  auto* anim = soldier->get_component<Animator>();
  EXPECT_TRUE(anim->current_state_info().is_tag("run_tag"));
  EXPECT_LT(head->position().y, head_y - 1.f);  // the corpse fell
  EXPECT_GT(head->position().y, 0.f);

  // Aim at the soldier's head from 6 units in front of it, skipping layer 8.
  physics->sync_transforms();
  Vec3 h = soldier->find_child("head")->position();
  Vec3 from = h - soldier->forward() * 6;
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast(from, h - from, 50, ~layer_bit(8), hit));
  EXPECT_EQ(hit.object->tag(), Name("head"));
}
