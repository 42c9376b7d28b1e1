// The destructible bodies a helicopter breaks into: damage adding up to the
// hit points, pieces made from the body's own solid meshes (shape, weight,
// burnt look), a template destroyed form instead, the effect, the fling and
// the clearing away.
#include <gtest/gtest.h>

#include <string>

#include "platform/destructible.h"
#include "platform/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

namespace {

struct Breakable : ::testing::Test {
  eng::World w;
  eng::Physics* physics = w.add_system(std::make_unique<eng::Physics>());

  void SetUp() override {
    w.add_prefab_from_text("burst", R"({"objects": [{"name": "burst"}]})");
    w.add_prefab_from_text("shards", R"({"objects": [{"name": "shards", "children": [
      {"name": "shard", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
      {"name": "stuck", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "is_kinematic": true}]}]}]})");
    ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"name": "tank", "position": [0, 10, 0], "rotation": [0, 90, 0], "components": [
        {"type": "Destructible", "hit_points": 100, "effect": "burst", "piece_life": 3, "break_speed": 4}],
       "children": [
        {"name": "hull", "scale": [2, 1, 4], "components": [
          {"type": "MeshRenderer", "mesh": "box", "material": {"_Color": [0.5, 0.6, 0.4, 1]}}]},
        {"name": "dome", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "glow", "components": [{"type": "MeshRenderer", "mesh": "sphere", "cast_shadows": false}]},
        {"name": "hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "box"}]}]}]})",
                                      "breakable"));
  }
  eng::Destructible* tank() {
    eng::SceneObject* o = w.find("tank", true);
    return o ? o->get_component<eng::Destructible>() : nullptr;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
};

TEST_F(Breakable, DamageAddsUpToTheHitPointsAndThenIsIgnored) {
  eng::Destructible* d = tank();
  frames(1);
  EXPECT_FALSE(d->apply_damage(60));
  EXPECT_FALSE(d->apply_damage(-50));  // no healing
  EXPECT_FLOAT_EQ(d->damage_taken(), 60);
  EXPECT_FALSE(d->is_broken());
  EXPECT_EQ(w.find("burst"), nullptr);
  eng::Ref<eng::SceneObject> body{d->object()};
  EXPECT_TRUE(d->apply_damage(40));  // exactly the hit points
  EXPECT_FALSE(body);                // removed once the message is over
  EXPECT_NE(w.find("burst"), nullptr);
  eng::SceneObject* debris = w.find("tank (broken)");
  ASSERT_NE(debris, nullptr);
}

TEST_F(Breakable, ItsSolidMeshesComeLooseAsBurntPieces) {
  eng::Destructible* d = tank();
  eng::MaterialRef shared = w.find("tank/hull", true)->get_component<eng::MeshRenderer>()->shared_material();
  frames(1);
  d->break_apart();
  eng::SceneObject* debris = w.find("tank (broken)");
  ASSERT_NE(debris, nullptr);
  // The glow casts no shadow and the hidden part is not shown: neither is a piece.
  ASSERT_EQ(debris->child_count(), 2u);
  eng::SceneObject* hull = debris->find_child("hull");
  eng::SceneObject* dome = debris->find_child("dome");
  ASSERT_TRUE(hull && dome);
  EXPECT_NEAR(eng::distance(hull->position(), {0, 10, 0}), 0, 1e-4f);
  EXPECT_NEAR(eng::distance(dome->position(), {0, 11, 0}), 0, 1e-4f);
  EXPECT_NEAR(eng::angle_between(hull->rotation(), eng::Quat::euler(0, 90, 0)), 0, 0.01f);
  EXPECT_EQ(hull->local_scale(), (eng::Vec3{2, 1, 4}));
  ASSERT_NE(hull->get_component<eng::BoxCollider>(), nullptr);
  ASSERT_NE(dome->get_component<eng::SphereCollider>(), nullptr);
  EXPECT_FALSE(hull->get_component<eng::BoxCollider>()->navigation_static);
  // The bigger piece is the heavier one.
  EXPECT_GT(hull->get_component<eng::Rigidbody>()->mass, dome->get_component<eng::Rigidbody>()->mass);
  eng::Color c = hull->get_component<eng::MeshRenderer>()->draw_material()->color();
  EXPECT_NEAR(c.r, 0.15f, 1e-4f);
  EXPECT_NEAR(c.g, 0.18f, 1e-4f);
  EXPECT_NEAR(shared->color().r, 0.5f, 1e-4f);  // a shared material is left as it was
}

TEST_F(Breakable, PiecesFlyApartFallAndAreClearedAway) {
  eng::Destructible* d = tank();
  frames(1);
  d->break_apart();
  eng::SceneObject* dome = w.find("tank (broken)/dome");
  ASSERT_NE(dome, nullptr);
  frames(2);
  // Flung up and out from the centre, just below which the dome sits above.
  EXPECT_GT(dome->get_component<eng::Rigidbody>()->velocity().y, 1.f);
  frames(60 * 2);
  EXPECT_LT(dome->position().y, 2.f);  // down on the ground
  frames(60 * 1 + 5);
  EXPECT_EQ(w.find("tank (broken)"), nullptr);
}

TEST_F(Breakable, ATemplateDestroyedFormTakesThePlaceOfThePieces) {
  eng::Destructible* d = tank();
  d->destroyed_form = w.prefab("shards");
  d->piece_life = 0;  // kept
  frames(1);
  d->break_apart();
  d = nullptr;
  eng::SceneObject* form = w.find("shards");
  ASSERT_NE(form, nullptr);
  EXPECT_NEAR(eng::distance(form->position(), {0, 10, 0}), 0, 1e-4f);
  EXPECT_EQ(w.find("tank (broken)"), nullptr);
  frames(2);
  EXPECT_GT(form->find_child("shard")->get_component<eng::Rigidbody>()->velocity().length(), 1.f);
  frames(60 * 10);
  EXPECT_NE(w.find("shards"), nullptr);
}

}  // namespace
