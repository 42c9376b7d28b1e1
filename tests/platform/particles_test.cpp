// The particle pools, the service and the emitter component.
#include "platform/particles.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services.h"

namespace {

using eng::Particle;
using eng::ParticleBurst;
using eng::ParticlePool;
using eng::ParticleSystem;
using eng::Vec3;

Particle* add_living(ParticlePool& pool, float lifetime) {
  Particle* p = pool.add();
  if (p) p->lifetime = lifetime;
  return p;
}

TEST(ParticlePool, FixedSlotsAreReusedDroppedWhenFullOrTheOldestReplaced) {
  ParticlePool pool(4);
  const Particle* slots = pool.alive().data();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(add_living(pool, 0.1f + 0.1f * float(i)));
  EXPECT_EQ(add_living(pool, 1), nullptr) << "a full pool takes no more";
  EXPECT_EQ(pool.dropped(), 1u);
  EXPECT_EQ(pool.size(), 4u);

  // The two shortest lives end; the survivors stay packed and their slots
  // take new particles, always in the same storage.
  pool.step(0.25f);
  EXPECT_EQ(pool.size(), 2u);
  for (const Particle& p : pool.alive()) EXPECT_GT(p.lifetime, 0.25f);
  for (int round = 0; round < 50; ++round) {
    while (add_living(pool, 0.05f)) {
    }
    pool.step(0.06f);
  }
  EXPECT_EQ(pool.alive().data(), slots);
  EXPECT_EQ(pool.capacity(), 4u);
  pool.step(1);
  EXPECT_EQ(pool.size(), 0u);

  // A marks pool keeps the newest: the one nearest its end gives way.
  ParticlePool marks(3, true);
  for (float life : {10.f, 2.f, 10.f}) add_living(marks, life);
  marks.step(1);
  Particle* fresh = add_living(marks, 20);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(marks.size(), 3u);
  int short_lived = 0;
  for (const Particle& p : marks.alive()) short_lived += p.lifetime == 2.f;
  EXPECT_EQ(short_lived, 0) << "the mark half-way through its life went first";
}

TEST(ParticlePool, ParticlesFallDragAndStopWhileTimeStands) {
  ParticlePool pool(2);
  Particle* p = pool.add();
  p->lifetime = 10;
  p->velocity = {4, 0, 0};
  p->gravity = 10;
  p->drag = 0.5f;
  pool.step(0);
  EXPECT_EQ(pool.alive()[0].position, Vec3{}) << "paused: nothing moves or ages";
  EXPECT_EQ(pool.alive()[0].age, 0.f);
  pool.step(0.1f);
  const Particle& q = pool.alive()[0];
  EXPECT_LT(q.velocity.y, 0.f);
  EXPECT_NEAR(q.velocity.x, 4 * 0.95f, 1e-4f);
  EXPECT_GT(q.position.x, 0.f);

  // Size and colour blend over life; a fade-in starts transparent.
  Particle f;
  f.lifetime = 1;
  f.size = 1;
  f.end_size = 3;
  f.color = {1, 1, 1, 1};
  f.end_color = {0, 0, 0, 0};
  f.fade_in = 0.2f;
  f.age = 0.1f;
  EXPECT_NEAR(f.current_color().a, 0.9f * 0.5f, 1e-4f);
  f.age = 0.5f;
  EXPECT_NEAR(f.current_size(), 2.f, 1e-4f);
  EXPECT_NEAR(f.current_color().r, 0.5f, 1e-4f);
}

struct ParticleWorld : ::testing::Test {
  std::unique_ptr<eng::World> w;
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    w = std::make_unique<eng::World>(eng::WorldConfig{});
    eng::install_services(*w, {});
    ps = w->system<ParticleSystem>();
    ASSERT_TRUE(ps);
  }
  void step() { w->step(1.f / 60.f); }
};

TEST_F(ParticleWorld, BurstsSprayInsideTheirConeMarksStayAndTheLimitHolds) {
  ParticleBurst b;
  b.count = 200;
  b.spread = 30;
  b.speed = {2, 2};
  b.lifetime = {5, 5};
  // Turned so that the burst's forward points up: every particle leaves within 30 degrees of up.
  ps->emit(b, {1, 2, 3}, eng::Quat::euler(-90, 0, 0), 4);
  ASSERT_EQ(ps->effects().size(), 200u);
  for (const Particle& p : ps->effects().alive()) {
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_GE(eng::dot(p.velocity.normalized(), Vec3::up()), std::cos(30.f * eng::kDeg2Rad) - 1e-4f);
    EXPECT_EQ(p.layer, 4);
  }

  ParticleBurst hole;
  hole.count = 1;
  hole.align = eng::ParticleAlign::surface;
  hole.lifetime = {20, 20};
  hole.speed = {5, 5};
  ps->emit(hole, {0, 1, 5}, eng::Quat::look_rotation({0, 0, -1}));
  ASSERT_EQ(ps->marks().size(), 1u);
  step();
  const Particle& m = ps->marks().alive()[0];
  EXPECT_NEAR(m.position.z, 5 - 0.015f, 1e-4f) << "just off the wall, toward the shooter";
  EXPECT_EQ(m.velocity, Vec3{}) << "marks do not move";
  EXPECT_NEAR(m.normal.z, -1, 1e-5f);

  // However much is asked, the pool holds its capacity and counts the rest.
  b.count = int(ParticleSystem::kEffectCapacity);
  ps->emit(b, {}, eng::Quat::identity());
  EXPECT_EQ(ps->effects().size(), ParticleSystem::kEffectCapacity);
  EXPECT_EQ(ps->effects().dropped(), 200u);
  ps->clear();
  EXPECT_EQ(ps->effects().size() + ps->marks().size(), 0u);
}

TEST_F(ParticleWorld, AnEmitterBurstsWhenShownAndLeavesATrailAlongItsPath) {
  ASSERT_TRUE(w->add_prefab_from_text("puff", R"({"objects": [{"name": "puff", "components": [
    {"type": "ParticleEmitter", "bursts": [
      {"count": 5, "shape": "smoke", "spread": 0, "speed": [1, 1], "lifetime": [1, 1]},
      {"count": 2, "shape": "flare", "blend": "additive", "lifetime": [0.04, 0.04]}]}]}]})"));
  eng::SceneObject* puff =
      w->instantiate(w->prefab("puff"), {0, 0, 10}, eng::Quat::look_rotation({1, 0, 0}));
  ASSERT_TRUE(puff);
  step();
  ASSERT_EQ(ps->effects().size(), 7u) << "made active: both bursts, by the end of the frame";
  int smoke = 0;
  for (const Particle& p : ps->effects().alive())
    if (p.shape == eng::ParticleShape::smoke) {
      ++smoke;
      EXPECT_NEAR(p.velocity.x, 1, 1e-4f) << "sprays along the object's forward";
    }
  EXPECT_EQ(smoke, 5);
  // A 0.04 s flash is seen for two frames at 60 per second, then is gone.
  step();
  step();
  EXPECT_EQ(ps->effects().size(), 5u);
  puff->set_active(false);
  puff->set_active(true);
  step();
  EXPECT_EQ(ps->effects().size(), 12u) << "shown again: another burst";

  // A trail every 0.5 units of the path: 20 particles over 10 units, however
  // the distance is split into frames.
  ps->clear();
  eng::SceneObject* rocket = w->create_object("rocket");
  auto* trail = rocket->add_component<eng::ParticleEmitter>();
  trail->trail_spacing = 0.5f;
  trail->trail.lifetime = {10, 10};
  trail->trail.direction = {0, 0, -1};
  trail->trail.spread = 0;
  step();
  for (float z : {3.f, 3.25f, 7.f, 10.f}) {
    rocket->set_position({0, 0, z});
    step();
  }
  EXPECT_EQ(ps->effects().size(), 20u);
  float last_z = 0;
  for (const Particle& p : ps->effects().alive()) last_z = std::max(last_z, p.position.z);
  EXPECT_LE(last_z, 10.f + 1e-3f);
}

}  // namespace

namespace {

TEST_F(ParticleWorld, AScorchIsLaidOnTheGroundBelowOrNotAtAll) {
  ASSERT_TRUE(w->add_scene_from_text(R"({"objects": [
    {"name": "ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [50, 1, 50]}]}]})", "ground"));
  ASSERT_TRUE(w->add_prefab_from_text("blast", R"({"objects": [{"name": "blast", "components": [
    {"type": "ParticleEmitter", "bursts": [{"count": 1, "shape": "scorch", "align": "surface",
      "direction": [0, 1, 0], "world_direction": true, "lifetime": [30, 30]}]}]}]})"));
  step();
  // Turned any way (a rocket's blast faces the wall it struck), the mark lies
  // flat on the ground under it.
  w->instantiate(w->prefab("blast"), {3, 1.2f, 4}, eng::Quat::euler(0, 90, 30));
  step();
  ASSERT_EQ(ps->marks().size(), 1u);
  const Particle& m = ps->marks().alive()[0];
  EXPECT_NEAR(m.position.y, 0.015f, 1e-3f);
  EXPECT_NEAR(m.position.x, 3, 1e-4f);
  EXPECT_NEAR(m.normal.y, 1, 1e-4f);
  // High in the air (a helicopter) there is nothing to mark.
  w->instantiate(w->prefab("blast"), {3, 20, 4}, eng::Quat::identity());
  step();
  EXPECT_EQ(ps->marks().size(), 1u);
}

}  // namespace
