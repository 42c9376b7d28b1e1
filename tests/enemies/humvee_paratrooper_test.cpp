// Paratroopers of the tower kind: the descent to the landing point, the
// parachute hidden on landing, the soldier's action started exactly once.
#include <gtest/gtest.h>

#include "ambient/rotate.h"
#include "enemies/enemy_attacking_tower.h"
#include "enemies/parachute.h"
#include "soldier_fixture.h"

namespace {

struct Paratroopers : soldiertest::Field {
  explicit Paratroopers(const char* landing = R"({"ref": "landing"})") {
    load(std::string(R"(,
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "landing", "position": [4, 0, 10]},
      {"prefab": "paratrooper_tower", "name": "para", "position": [4, 40, 10],
       "set": {"Parachute": {"spawn_pos": )") +
         landing + "}}}");
  }
  Parachute* para() { return find<Parachute>("para"); }
  eng::SceneObject* soldier() { return w.find("para", true); }
  enemy_attacking_tower* attack() { return find<enemy_attacking_tower>("para"); }
  bool chute_shown() { return w.find("para/parachute", true)->active_self(); }
};

TEST(Paratrooper, SinksToItsLandingPointThenStartsItsActionOnce) {
  Paratroopers f;
  ASSERT_NE(f.para(), nullptr);
  f.seconds(2);
  EXPECT_NEAR(f.soldier()->position().y, 40 - 10 * 2, 0.05f);  // 10 units a second
  EXPECT_TRUE(f.chute_shown());
  EXPECT_FALSE(f.attack()->enabled());  // waits for its landing
  f.seconds(2.1f);
  EXPECT_EQ(f.soldier()->position(), (eng::Vec3{4, 0, 10}));
  EXPECT_FALSE(f.chute_shown());
  EXPECT_FALSE(f.para()->once);
  EXPECT_TRUE(f.attack()->enabled());  // the tower soldier fires from where it stands

  // Pushed off the point, it glides back; the action does not start again.
  f.attack()->set_enabled(false);
  f.soldier()->set_position({4, 3, 10});
  f.seconds(1);
  EXPECT_EQ(f.soldier()->position(), (eng::Vec3{4, 0, 10}));
  EXPECT_FALSE(f.attack()->enabled());
}

TEST(Paratrooper, WithoutALandingPointItStaysUp) {
  Paratroopers f("null");
  f.seconds(3);
  EXPECT_EQ(f.soldier()->position(), (eng::Vec3{4, 40, 10}));
  EXPECT_TRUE(f.chute_shown());
  EXPECT_FALSE(f.attack()->enabled());
}

TEST(Paratrooper, RotateParaSetsTheParachuteSpinning) {
  Paratroopers f;
  auto* spin = f.find<rotate>("para/parachute");
  ASSERT_NE(spin, nullptr);
  EXPECT_FALSE(spin->enabled());
  f.w.send_message(f.soldier(), eng::Name("rotate_para"));
  EXPECT_TRUE(spin->enabled());
}

}  // namespace
