// Rocket blasts: hit points within the radius are hurt once, their bodies are
// pushed, and the rocket is removed; the explosion effect is shown and cleared.
#include <gtest/gtest.h>

#include "../in_frame.h"
#include "enemies/hit_points.h"
#include "enemies/projectile_explosion.h"
#include "platform/physics.h"

namespace {

struct Kit : ::testing::Test {
  eng::World w;
  // Members are built in the order they are declared, so w must stay above this line. The world
  // owns the system; this is only a pointer to it.
  eng::Physics* physics = w.add_system(std::make_unique<eng::Physics>());

  eng::SceneObject* crate(const char* name, eng::Vec3 at, int hp, bool body) {
    eng::SceneObject* o = w.create_object(name);
    o->set_position(at);
    o->add_component<eng::BoxCollider>();
    // Without gravity, a crate that moves was moved by the blast.
    if (body) o->add_component<eng::Rigidbody>()->use_gravity = false;
    o->add_component<hit_points>()->hp = hp;
    return o;
  }
  projectile_explosion* rocket(eng::Vec3 at) {
    eng::SceneObject* r = w.create_object("rocket");
    r->set_position(at);
    auto* e = r->add_component<projectile_explosion>();
    e->damage = 60;
    e->explosion_radius = 4;
    e->explosion_force = 800;
    return e;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
};

TEST_F(Kit, BlastHurtsHitPointsInRangeOncePushesTheirBodiesAndRemovesTheRocket) {
  eng::SceneObject* near = crate("near", {2, 0, 0}, 100, true);
  eng::SceneObject* weak = crate("weak", {-2, 0, 0}, 50, false);
  eng::SceneObject* far = crate("far", {9, 0, 0}, 100, true);
  eng::SceneObject* plain = w.create_object("plain");  // a body with no hit points
  plain->set_position({0, 0, 2});
  plain->add_component<eng::BoxCollider>();
  plain->add_component<eng::Rigidbody>()->use_gravity = false;
  frames(1);
  projectile_explosion* r = rocket({0, 0, 0});
  // The reference turns false when the rocket's object is destroyed, a thing the plain pointer r
  // cannot show.
  eng::Ref<eng::SceneObject> rocket_obj = r->object();
  // Both reports run inside the same step, before the rocket is taken away, so the second does
  // reach it. If it counted, it would cost the near crate another 60 points.
  w.create_object("reports")->add_component<in_frame>()->calls = [r] {
    r->Active();
    r->Active();  // a second report of the same blast changes nothing
  };
  frames(1);
  EXPECT_EQ(near->get_component<hit_points>()->hp, 40);
  // 50 hit points against 60 damage leave none.
  EXPECT_TRUE(weak->get_component<hit_points>()->is_gone());
  EXPECT_EQ(far->get_component<hit_points>()->hp, 100);
  frames(3);
  EXPECT_FALSE(rocket_obj);
  EXPECT_GT(near->position().x, 2.05f);           // pushed away from the blast
  EXPECT_NEAR(far->position().x, 9, 1e-4f);       // out of range
  EXPECT_NEAR(plain->position().z, 2, 1e-4f);     // no hit points: not part of the blast
}

TEST_F(Kit, NonExplosiveRocketOnlyDisappears) {
  eng::SceneObject* near = crate("near", {1, 0, 0}, 100, false);
  frames(1);
  projectile_explosion* r = rocket({0, 0, 0});
  r->explosive = false;
  // The crate is 1 unit away, well within the radius of 4, so only the cleared flag spares it the
  // 60 damage.
  r->Active();
  EXPECT_EQ(near->get_component<hit_points>()->hp, 100);
}

TEST_F(Kit, ExplosionEffectIsShownAtTheRocketAndClearedAfterThreeSeconds) {
  w.add_prefab_from_text("boom", R"({"objects": [{"name": "boom"}]})");
  projectile_explosion* r = rocket({3, 1, 0});
  r->effect = w.prefab("boom");
  r->show_explosion();
  eng::Ref<eng::SceneObject> fx = w.find("boom");
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->position(), eng::Vec3(3, 1, 0));
  // 170 frames are 2.83 seconds and the 20 after them make 3.17, so the two checks close in on the
  // 3 second mark from both sides.
  frames(170);
  EXPECT_TRUE(fx);
  frames(20);
  EXPECT_FALSE(fx);
}

TEST_F(Kit, HitPointsReportRunningOutOnceAndMayRemoveTheirObject) {
  eng::SceneObject* o = crate("barrel", {0, 0, 0}, 30, false);
  auto* hp = o->get_component<hit_points>();
  hp->remove_when_gone = true;
  eng::Ref<eng::SceneObject> ref = o;
  hp->apply_damage(10);
  EXPECT_FALSE(hp->is_gone());
  bool gone_in_frame = false;
  // The result is noted during the step because hp must not be read once its object has been
  // removed. The local is captured by reference, so it has to outlive the step.
  w.create_object("hit")->add_component<in_frame>()->calls = [hp, &gone_in_frame] {
    // 10 and then 20 take all 30 points; reaching exactly 0 counts as gone.
    hp->apply_damage(20);
    gone_in_frame = hp->is_gone();  // removed only as the frame ends
  };
  frames(1);
  EXPECT_TRUE(gone_in_frame);
  EXPECT_FALSE(ref);
}

}  // namespace
