// Armoured cars: the destination by spawn id, the drive on the navigation
// mesh that stops short of the point and opens fire, damage and blasts with
// the wreck and the explosion; and both vehicle templates made by the enemy
// spawner.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../in_frame.h"
#include "ambient/bird_movement_1.h"
#include "enemies/enemy_weapon_controller.h"
#include "enemies/heli_controller.h"
#include "enemies/humvee_controller.h"
#include "mission/enemy_spawner.h"
#include "soldier_fixture.h"

namespace {


const eng::Name k_damage{"damage"};
const eng::Name k_damage_is{"damage_is"};
const eng::Name k_explode{"explode"};

class humvee_gun_probe : public eng::Behaviour {
 public:
  int started = 0;
  void start_firing() { ++started; }
  static void reflect(eng::ClassBuilder<humvee_gun_probe>& c) { c.op("start_firing", &humvee_gun_probe::start_firing); }
};
ENG_REGISTER(humvee_gun_probe);

// A flat field with a wall across it, two spawn points behind the wall and
// two destinations in front of it.
const char* kField = R"(,
  {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "wall", "position": [0, 1.5, 30], "components": [{"type": "BoxCollider", "size": [30, 3, 1]}]},
  {"name": "s0", "position": [-5, 0, 60]}, {"name": "s1", "position": [5, 0, 60]},
  {"name": "e0", "position": [-8, 0, 0]}, {"name": "e1", "position": [8, 0, 0]},
  {"name": "spawns", "tag": "humvee_spawn_pos", "components": [{"type": "class_of_trans", "trasn": [{"ref": "s0"}, {"ref": "s1"}]}]},
  {"name": "ends", "tag": "humvee_end_pos", "components": [{"type": "class_of_trans", "trasn": [{"ref": "e0"}, {"ref": "e1"}]}]})";

const char* kCar = R"({"objects": [{"name": "car", "tag": "Enemy", "components": [
    {"type": "NavMeshAgent", "radius": 1.2},
    {"type": "humvee_controller", "weapon": {"ref": "car/gun"}, "wreck": "test_wreck", "air_strike_explosion": "test_boom"}],
   "children": [{"name": "gun", "components": [{"type": "humvee_gun_probe"}]}]}]})";

struct Humvees : soldiertest::Field {
  Humvees() {
    GameManager::humvee_destroyed = 0;
    w.add_prefab_from_text("car", kCar);
    w.add_prefab_from_text("test_wreck", R"({"objects": [{"name": "test_wreck"}]})");
    w.add_prefab_from_text("test_boom", R"({"objects": [{"name": "test_boom"}]})");
    load(kField);
    frames(1);  // the mesh is built
  }
  humvee_controller* car(eng::Vec3 at, int spawn_id, eng::Vec3 euler = {}) {
    eng::SceneObject* o = w.instantiate(w.prefab("car"), at, eng::Quat::euler(euler));
    auto* h = o->get_component<humvee_controller>();
    w.send_message(o, eng::Name("set_spawn_id"), spawn_id);
    return h;
  }
  eng::Vec3 pos(const char* name) { return w.find(name, true)->position(); }
  int roots_named(const std::string& name) {
    int n = 0;
    for (eng::SceneObject* r : w.roots()) n += r->name() == name && !r->is_destroy_pending();
    return n;
  }
};

TEST(Humvee, DestinationIsTheSpawnIdsPointOrADrawnOne) {
  Humvees f;
  humvee_controller* by_id[2] = {f.car(f.pos("s0"), 0), f.car(f.pos("s1"), 1)};
  std::set<float> drawn;
  for (int id : {-1, 2, 7, -1, 2, 7, -1, 2}) {
    humvee_controller* h = f.car(f.pos("s0"), id);
    f.frames(1);
    drawn.insert(h->target_point.x);
    EXPECT_TRUE(h->is_moving);
  }
  EXPECT_EQ(by_id[0]->target_point, f.pos("e0"));
  EXPECT_EQ(by_id[1]->target_point, f.pos("e1"));
  EXPECT_EQ(drawn, (std::set<float>{-8, 8}));  // both points are drawn, nothing else
  for (humvee_controller* h : by_id) {
    float sd = h->stopping_distance;
    EXPECT_EQ(sd, std::floor(sd));
    EXPECT_GE(sd, 5);
    EXPECT_LE(sd, 14);
    EXPECT_GE(h->agent->speed, 7.f);
    EXPECT_LE(h->agent->speed, 9.f);
  }
}

TEST(Humvee, DrivesRoundTheWallStopsShortAndOpensFire) {
  Humvees f;
  humvee_controller* h = f.car(f.pos("s0"), 0);
  eng::SceneObject* o = h->object();
  auto* gun = f.find<humvee_gun_probe>("car/gun");
  f.frames(1);
  float stop = h->stopping_distance;
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 30 && h->is_moving; ++i) {
    f.frames(1);
    nearest = std::min(nearest, eng::distance(o->position(), f.pos("e0")));
  }
  ASSERT_FALSE(h->is_moving);
  EXPECT_EQ(h->counter % 5, 0);
  EXPECT_LE(nearest, stop);
  EXPECT_GT(nearest, stop - 1.f);  // caught on the first check inside
  EXPECT_EQ(gun->started, 1);
  f.seconds(3);  // stopped for good, short of the point
  EXPECT_GT(eng::distance(o->position(), f.pos("e0")), stop - 1.5f);
  EXPECT_LT(h->agent->velocity().length(), 0.05f);
  EXPECT_EQ(gun->started, 1);
}

TEST(Humvee, DiesOnlyBelowZeroLeavingItsWreckAndExplosion) {
  Humvees f;
  humvee_controller* h = f.car({3, 0, 50}, 0, {0, 30, 0});
  f.frames(2);
  eng::SceneObject* o = h->object();
  f.w.send_message(o, k_damage, 100);
  EXPECT_EQ(h->total_health, 0);
  f.frames(10);
  EXPECT_TRUE(h->is_moving);  // exactly 0: it drives on
  eng::Vec3 at = o->position();
  eng::Vec3 euler = o->local_euler_angles();
  f.w.send_message(o, k_damage_is, 1.5f);  // a shot of the player's: counted as 1
  EXPECT_EQ(GameManager::humvee_destroyed, 1);
  EXPECT_EQ(f.roots_named("car"), 0);
  eng::SceneObject* wreck = f.w.find("test_wreck");
  ASSERT_NE(wreck, nullptr);
  EXPECT_NEAR(eng::distance(wreck->position(), at), 0, 1e-4f);
  EXPECT_NEAR(eng::distance(wreck->local_euler_angles(), euler), 0, 0.01f);
  EXPECT_EQ(f.roots_named("test_boom"), 1);
}

// A blast destroys at once and shows no explosion; whatever lands after the
// death is ignored; a car without wreck, explosion or gun goes cleanly.
TEST(Humvee, BlastsDestroyAtOnceAndEverythingAfterIsIgnored) {
  Humvees f;
  humvee_controller* h = f.car({0, 0, 50}, 1);
  f.frames(1);
  f.w.send_message(h->object(), k_explode, eng::Vec3{1, 2, 3});  // the soldiers' blast carries its point
  EXPECT_EQ(GameManager::humvee_destroyed, 1);
  EXPECT_EQ(f.roots_named("test_wreck"), 1);
  EXPECT_EQ(f.roots_named("test_boom"), 0);

  humvee_controller* bare = f.car({0, 0, 50}, 1);
  bare->wreck = nullptr;
  bare->air_strike_explosion = nullptr;
  bare->weapon = {};
  bare->total_health = 10;
  f.frames(1);
  // Two hits and a blast in one frame: the object lingers until the frame
  // ends, still dead, and is counted once.
  f.w.create_object("hits")->add_component<in_frame>()->calls = [bare] {
    bare->damage(20);
    bare->damage(20);
    bare->explode();
  };
  f.frames(1);
  EXPECT_EQ(GameManager::humvee_destroyed, 2);
  EXPECT_EQ(f.roots_named("test_wreck"), 1);
  EXPECT_EQ(f.roots_named("test_boom"), 0);
  EXPECT_EQ(f.roots_named("car"), 0);
}

TEST(Humvee, WithoutDestinationsItStaysPut) {
  Humvees f;
  eng::logging::clear_capture();
  f.w.destroy(f.w.find("ends", true));
  f.frames(1);
  humvee_controller* h = f.car({0, 0, 50}, 0);
  f.seconds(2);
  EXPECT_FALSE(h->is_moving);
  EXPECT_NEAR(eng::distance(h->object()->position(), {0, 0, 50}), 0, 0.3f);  // set on the mesh, no more
  EXPECT_TRUE(eng::logging::captured_contains("no destination points"));
}

// The game's templates made by the spawner: the helicopter hears its spawn
// id, the humvee drives to the destination of its own and fires on arrival.
TEST(VehicleTemplates, TheSpawnerMakesOneOfEachThatFlyAndDrive) {
  Humvees f;
  ASSERT_TRUE(f.w.add_scene_from_text(R"({"objects": [
    {"name": "hs", "position": [0, 30, 80]},
    {"name": "heli_spawns", "tag": "heli_spawn_pos", "components": [{"type": "class_of_trans", "trasn": [{"ref": "hs"}]}]},
    {"name": "flight", "tag": "heli_wandering_pos", "children": [
      {"name": "f1", "position": [0, 25, 60]}, {"name": "f2", "position": [30, 25, 40]}]},
    {"name": "spawner", "components": [{"type": "enemy_spawner", "heli_template": "helicopter",
      "humvee_template": "humvee", "number_of_waves": [0, 1, 1], "number_of_helis": [0, 0, 1],
      "number_of_humvees": [0, 0, 1], "max_start_pos": 1}]}]})",
                                      "vehicles"));
  f.frames(8);
  auto* heli = f.w.find_object_of_type<heli_controller>();
  auto* car = f.w.find_object_of_type<humvee_controller>();
  ASSERT_TRUE(heli && car);
  EXPECT_EQ(heli->my_pos_id, 0);
  EXPECT_EQ(f.w.count_with_tag(eng::Name("Enemy")), 2u);
  int spawn = car->my_pos_id;
  ASSERT_TRUE(spawn == 0 || spawn == 1);
  f.frames(1);
  EXPECT_EQ(car->target_point, f.pos(spawn == 0 ? "e0" : "e1"));
  f.seconds(15);
  EXPECT_FALSE(car->is_moving);
  EXPECT_TRUE(car->weapon->get_component<enemy_weapon_controller>()->can_fire);
  EXPECT_TRUE(f.w.find_object_of_type<bird_movement_1>()->is_active_and_enabled());
}

}  // namespace
