// How helicopters move: the fly-in to the first flight point and the
// hand-over to the waypoint flyer, the starting orientations, boarding the
// player's helicopter and the blast on striking layer 15.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ambient/bird_movement_1.h"
#include "enemies/heli_movement.h"
#include "soldier_fixture.h"

namespace {

// Records the messages the flyer sends around it.
class flight_listener : public eng::Behaviour {
 public:
  static std::vector<std::string> heard;
  void show_enemy() { heard.push_back("show_enemy"); }
  void game_lost_called() { heard.push_back("game_lost_called"); }
  void start_action() { heard.push_back(object()->name() + " start_action"); }
  void explode_barrel_rocket() { heard.push_back("explode_barrel_rocket"); }
  void play_blast_shot() { heard.push_back("play_blast_shot"); }
  static void reflect(eng::ClassBuilder<flight_listener>& c) {
    c.op("show_enemy", &flight_listener::show_enemy)
        .op("game_lost_called", &flight_listener::game_lost_called)
        .op("start_action", &flight_listener::start_action)
        .op("explode_barrel_rocket", &flight_listener::explode_barrel_rocket)
        .op("play_blast_shot", &flight_listener::play_blast_shot);
  }
};
std::vector<std::string> flight_listener::heard;
ENG_REGISTER(flight_listener);

// Three flight points 40 units apart on a triangle; the second alerts the
// soldiers and fails the level, the third flies slower.
const char* kCircuit = R"(,
  {"name": "env", "tag": "env", "components": [{"type": "flight_listener"}]},
  {"name": "soldier_a", "tag": "enemy_soldier", "components": [{"type": "flight_listener"}]},
  {"name": "soldier_b", "tag": "enemy_soldier", "components": [{"type": "flight_listener"}]},
  {"name": "points", "tag": "heli_wandering_pos", "position": [0, 20, 0], "children": [
    {"name": "p1", "position": [0, 0, 40], "components": [{"type": "speed_giver", "speed": 12}]},
    {"name": "p2", "position": [40, 0, 40], "components": [
      {"type": "speed_giver", "speed": 12, "can_alert": true, "can_fail_level": true}]},
    {"name": "p3", "position": [20, 0, 0], "components": [{"type": "speed_giver", "speed": 8}]}]},
  {"name": "heli", "position": [0, 20, -30], "components": [
    {"type": "heli_movement", "speed": 15},
    {"type": "bird_movement_1", "enabled": false}]})";

struct Flight : soldiertest::Field {
  Flight() { flight_listener::heard.clear(); }
  void load(const std::string& objects) {
    soldiertest::Field::load(objects);
    w.find("ingamegui")->add_component<flight_listener>();  // hears the loss beside the mission state
  }
    heli_movement* fly_in() { return find<heli_movement>("heli"); }
  long heard(const std::string& what) {
    return std::count(flight_listener::heard.begin(), flight_listener::heard.end(), what);
  }
  bird_movement_1* flyer() { return find<bird_movement_1>("heli"); }
  eng::Vec3 heli_pos() { return w.find("heli", true)->position(); }
  // Frames until the flyer heads for point `index` (at most `limit` frames).
  int frames_until_target(int index, int limit = 60 * 60) {
    for (int i = 0; i < limit; ++i) {
      if (flyer()->is_active_and_enabled() && flyer()->rand_pt == index) return i;
      frames(1);
    }
    return -1;
  }
};

// The load step is the frame counted as the first by the flyers' five-frame checks.
TEST(HeliFlyIn, FacesAndFliesToTheFirstPointThenHandsOver) {
  Flight f;
  f.load(kCircuit);
  f.frames(1);
  heli_movement* m = f.fly_in();
  ASSERT_EQ(m->way_points.size(), 4u);  // the container first
  EXPECT_EQ(m->target_transform.get(), f.w.find("points/p1", true));
  EXPECT_NEAR(eng::angle_between(f.w.find("heli", true)->forward(), {0, 0, 1}), 0, 0.01f);
  // 70 units at 15 per second: about 4.7 s, the hand-over on the next fifth frame.
  f.seconds(4.5f);
  EXPECT_FALSE(m->reached);
  EXPECT_FALSE(f.flyer()->enabled());
  EXPECT_NEAR(f.heli_pos().z, -30 + 15 * (4.5f + 1.f / 60), 0.05f);
  int frames = 0;
  while (!m->reached && frames++ < 60) f.frames(1);
  EXPECT_EQ(m->counter % 5, 0);
  EXPECT_LT(eng::distance(f.heli_pos(), {0, 20, 40}), heli_movement::k_reached);
  EXPECT_FALSE(m->enabled());
  EXPECT_TRUE(f.flyer()->enabled());
}

TEST(HeliFlyIn, WithoutFlightPointsItStaysWhereItWasSpawned) {
  Flight f;
  std::string text = kCircuit;
  text.replace(text.find("\"heli_wandering_pos\""), 20, "\"Untagged\"");
  f.load(text);
  f.seconds(3);
  EXPECT_EQ(f.heli_pos(), (eng::Vec3{0, 20, -30}));
  EXPECT_FALSE(f.fly_in()->reached);
  EXPECT_FALSE(f.flyer()->enabled());
}

// After the fly-in the waypoint flyer takes the helicopter on round the
// circuit from entry 1 (the flyer's own rules are the ambient movers' tests).
TEST(HeliFlyIn, TheFlyerTakesItOnRoundTheCircuit) {
  Flight f;
  f.load(kCircuit);
  ASSERT_GE(f.frames_until_target(2), 0);
  ASSERT_GE(f.frames_until_target(3), 0);
  EXPECT_LT(eng::distance(f.heli_pos(), {40, 20, 40}), 3.3f);  // p2 passed on the way
  EXPECT_EQ(f.heard("game_lost_called"), 1);
  EXPECT_EQ(f.heard("soldier_a start_action"), 1);
}

TEST(HeliSmallBehaviours, OrientationsBoardingAndTheLayerBlast) {
  soldiertest::Field f;
  flight_listener::heard.clear();
  f.load(R"(,
    {"name": "look", "tag": "lookingpos", "rotation": [0, 135, 0]},
    {"name": "player_heli", "tag": "player_heli", "position": [5, 30, 5], "rotation": [0, 90, 0]},
    {"name": "voice", "tag": "interactive_sound", "components": [{"type": "flight_listener"}]},
    {"name": "a", "rotation": [10, 20, 30], "components": [{"type": "heli_to_look"}]},
    {"name": "b", "rotation": [10, 20, 30], "components": [{"type": "heli_static_movement"}]},
    {"name": "c", "position": [1, 2, 3], "components": [{"type": "go_into_heli"}]},
    {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "heli", "position": [0, 1.5, 10], "components": [
      {"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "Rigidbody"},
      {"type": "heli_destroy_trigger"}, {"type": "flight_listener"}]},
    {"name": "heli_2", "position": [10, 1.5, 10], "components": [
      {"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "Rigidbody"},
      {"type": "heli_destroy_trigger"}, {"type": "flight_listener"}]},
    {"name": "barrier", "layer": 15, "position": [0, -0.5, 10], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]})");
  f.frames(1);
  EXPECT_NEAR(eng::angle_between(f.w.find("a")->rotation(), eng::Quat::euler(0, 135, 0)), 0, 0.01f);
  EXPECT_EQ(f.w.find("b")->local_rotation(), eng::Quat::identity());
  eng::SceneObject* c = f.w.find("c");
  EXPECT_EQ(c->parent(), f.w.find("player_heli"));
  EXPECT_NEAR(eng::distance(c->position(), {1, 2, 3}), 0, 1e-4f);
  // "heli" drops onto the layer-15 barrier, "heli_2" onto plain ground.
  f.seconds(1);
  EXPECT_EQ(flight_listener::heard, (std::vector<std::string>{"explode_barrel_rocket", "play_blast_shot"}));
}

}  // namespace
