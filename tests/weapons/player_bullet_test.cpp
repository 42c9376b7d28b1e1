// The player's bullet and rocket: flight, the 2 s limit, the hit tables and
// the simple destructible target.
#include <gtest/gtest.h>

#include "platform/particles.h"
#include "weapons/enemy_damage_manager.h"
#include "weapons/player_bullet_mover.h"
#include "weapons_fixture.h"

using weapontest::count_heard;
using weapontest::heard;

namespace {

// Flies bullets and rockets at placed targets in a small loaded scene, then reads the outcome from
// the soldier's health, the messages the probes recorded and the effects left among the scene's
// root objects. SetUp loads the targets, block() adds obstacles, fire() launches a projectile, and
// stepping the world by frames or seconds carries it to its end. The recorded messages sit in a
// list shared between tests, so it is emptied before each test and again before each table row.
// Effects outlive the projectile for a while, so the tables also wait between rows.
struct PlayerBullet : ::testing::Test {
  gametest::GameWorld g;
  void SetUp() override {
    heard.clear();
    // The soldier starts with 100000 health so that no shot here can finish it. Damage can then be
    // read as a plain difference, even for the 5000 of a direct rocket hit.
    ASSERT_TRUE(g->add_scene_from_text(R"({"objects": [
      {"name": "soldier", "tag": "enemy_soldier", "position": [0, 0, 40], "components": [
         {"type": "enemy_damage_manager", "total_health": 100000}],
       "children": [{"name": "head", "tag": "head"}, {"name": "arm", "tag": "body"}]},
      {"name": "heli", "tag": "Enemy", "position": [20, 0, 40], "components": [{"type": "weapon_probe"}],
       "children": [{"name": "cabin", "tag": "wood", "components": [{"type": "weapon_probe"}]}]},
      {"name": "blast", "tag": "rocket_damage_controller", "components": [{"type": "weapon_probe"}]}]})",
                                       "bullet_targets"));
  }
  // Fires a bullet (or rocket) at a point on a target object.
  player_bullet_mover* fire(const char* target, eng::Vec3 at, float damage, bool rocket = false) {
    // The shot starts 1.6 above the ground, so a target point at y = 1.6 gives a level flight
    // straight along z.
    eng::SceneObject* b = g->instantiate(g->prefab(rocket ? "player_rocket" : "player_bullet"),
                                         {0, 1.6f, 0}, eng::Quat::identity());
    auto* m = b->get_component<player_bullet_mover>();
    m->target = at;
    // A null target stands for a shot that met nothing. The bullet still flies to the point it was
    // given.
    m->target_object = target ? g.obj(target) : nullptr;
    m->damage_is = damage;
    return m;
  }
  eng::SceneObject* block(const char* name, const char* tag, eng::Vec3 at) {
    eng::SceneObject* o = g->create_object(name);
    o->set_tag(tag);
    o->set_position(at);
    o->add_component<weapontest::weapon_probe>();
    return o;
  }
  int count_named(const char* name) {
    int n = 0;
    // Objects already marked for destruction are left out, because they can still be listed until
    // the frame ends. Only root objects are looked at, so an effect attached to another object is
    // not counted.
    for (eng::SceneObject* r : g->roots()) n += r->name() == name && !r->is_destroy_pending();
    return n;
  }
  float health() { return g.find<enemy_damage_manager>("soldier")->total_health; }
};

}  // namespace

TEST_F(PlayerBullet, FliesAt500PerSecondAndDeliversOnArrival) {
  fire("soldier", {0, 2, 40}, 1100);
  // At 500 units per second, 0.05 s covers 25 units. The climb from 1.6 to 2 over 40 units is so
  // slight that z is practically the distance flown.
  g.seconds(0.05);
  EXPECT_EQ(health(), 100000) << "still flying";
  EXPECT_NEAR(g.obj("player_bullet")->position().z, 25, 1.5f);
  // The whole flight needs 40 / 500 = 0.08 s, and 0.15 s have now passed.
  g.seconds(0.1);
  EXPECT_EQ(health(), 100000 - 1100);
  EXPECT_EQ(count_named("player_bullet"), 0);
}

TEST_F(PlayerBullet, ATargetBeyond1000UnitsIsNeverReached) {
  g.obj("soldier")->set_position({0, 0, 1010});
  fire("soldier", {0, 2, 1010}, 1100);
  // 1010 units would take 2.02 s, just over the 2 s limit, so at 1.9 s the bullet must still be in
  // the air.
  g.seconds(1.9);
  EXPECT_EQ(count_named("player_bullet"), 1);
  g.seconds(0.5);
  EXPECT_EQ(count_named("player_bullet"), 0) << "lost after 2 s";
  // The further wait shows that no damage arrives late, after the bullet itself is gone.
  g.seconds(2);
  EXPECT_EQ(health(), 100000);
  // Just inside the reach it arrives.
  g.obj("soldier")->set_position({0, 0, 990});
  // 990 / 500 = 1.98 s, just inside the limit. The aim at 1.6 keeps the path level, so its length
  // is exactly 990.
  fire("soldier", {0, 1.6f, 990}, 100);
  g.seconds(2.1);
  EXPECT_EQ(health(), 100000 - 100);
}

TEST_F(PlayerBullet, PlainBulletHitTable) {
  // The obstacles share one spot on purpose: the outcome has to follow from the target object
  // handed to the bullet, not from what lies near the point.
  block("wall", "wall", {0, 1, 10});
  block("barrel", "explosion_barrel", {0, 1, 10});
  block("dune", "sand", {0, 1, 10});
  block("pond", "water", {0, 1, 10});
  block("plate", "metal", {0, 1, 10});
  block("cover", "blocker", {0, 1, 10});
  struct Case {
    const char* target;
    const char* message;  // what the target hears, "" for nothing
    const char* effect;   // the effect left behind, "" for none
  } cases[] = {{"wall", "", "effect_concrete"},
               {"cover", "", "effect_concrete"},
               {"soldier/arm", "", "effect_blood_hit"},
               {"barrel", "explode_barrel", "effect_sand"},
               {"dune", "", "effect_sand"},
               {"pond", "", "effect_water"},
               {"plate", "", "effect_metal"},
               {"heli/cabin", "", "effect_wood"},
               {nullptr, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target ? c.target : "nothing");
    heard.clear();
    fire(c.target, {0, 1, 10}, 300);
    // Ten units take 0.02 s at 500 per second, so a few frames are enough for the arrival.
    g.frames(3);
    EXPECT_EQ(count_named("player_bullet"), 0);
    // The list holds messages from every probe in the scene, so its size also catches a message
    // sent to the wrong object. For the cabin row, neither the wooden cabin nor the helicopter
    // above it may hear anything.
    EXPECT_EQ(heard.size(), std::string(c.message).empty() ? 0u : 1u);
    if (!heard.empty()) {
      EXPECT_EQ(heard[0].message, c.message);
    }
    // Every effect name is checked in each row, so an extra effect fails the row as surely as a
    // missing one.
    for (const char* e : {"effect_sand", "effect_water", "effect_wood", "effect_metal",
                          "effect_concrete", "effect_blood_hit"})
      EXPECT_EQ(count_named(e), std::string(c.effect) == e ? 1 : 0) << e;
    // Without this wait the concrete dust of the "wall" row would still be there in the "cover"
    // row, giving a count of 2 instead of 1.
    g.seconds(1.5);  // the effects clear themselves away
  }
  // The metal mark sticks to the plate that was hit.
  fire("plate", {0, 1, 10}, 300);
  g.frames(3);
  // The mark is a child of the plate, out of reach of count_named(), which sees roots only.
  EXPECT_TRUE(g.obj("plate")->find_child("effect_metal_mark"));

  // The impact shows on the surface the gun's ray met, turned out of it,
  // wherever the scattered bullet itself ends; without that point, at the
  // bullet, facing back along the flight.
  g.seconds(1.5);
  player_bullet_mover* m = fire("wall", {0.3f, 1.2f, 10}, 0);
  // This point lies about 0.47 from the bullet's own end point, far outside the 1e-4 tolerance, so
  // the dust can't pass by appearing at the wrong one of the two.
  m->hit_point = {0, 1, 9.7f};
  m->hit_normal = {0, 0, -1};
  g.frames(3);
  eng::SceneObject* dust = g->find("effect_concrete");
  ASSERT_TRUE(dust);
  EXPECT_LT(eng::distance(dust->position(), {0, 1, 9.7f}), 1e-4f);
  EXPECT_LT(eng::distance(dust->forward(), {0, 0, -1}), 1e-4f);
  g.seconds(1.5);
  // A level shot along +z makes the direction back along the flight exactly (0, 0, -1). A sloping
  // shot would tilt it.
  fire("wall", {0, 1.6f, 10}, 0);
  g.frames(3);
  dust = g->find("effect_concrete");
  ASSERT_TRUE(dust);
  EXPECT_LT(eng::distance(dust->position(), {0, 1.6f, 10}), 1e-4f);
  EXPECT_LT(eng::distance(dust->forward(), {0, 0, -1}), 1e-4f);
}

TEST_F(PlayerBullet, EnemiesTakeTheCarriedDamage) {
  fire("heli", {20, 1, 40}, 250);
  fire("soldier", {0, 1, 40}, 75);
  fire("soldier/arm", {0, 1, 40}, 60);
  // The longest of the three flights is the helicopter's, about 45 units or 0.09 s.
  g.seconds(0.2);
  // Of the three targets only the helicopter carries a probe, so one message is expected. The
  // soldier's two hits show up in its health instead: 100000 - 75 - 60 = 99865.
  ASSERT_EQ(count_heard("damage_is"), 1);
  EXPECT_FLOAT_EQ(weapontest::last_heard("damage_is")->arg, 250);
  EXPECT_EQ(health(), 100000 - 75 - 60) << "a body part reaches its soldier's health behaviour";
}

TEST_F(PlayerBullet, ATargetDestroyedInFlightIsAHitOnNothing) {
  fire("heli", {20, 1, 40}, 250);
  g.frames(2);
  // The flight needs about 0.09 s, so the target disappears while the bullet is under way. The
  // bullet must still end normally without reaching for the lost object.
  g->destroy(g.obj("heli"));
  g.seconds(0.2);
  EXPECT_EQ(count_heard("damage_is"), 0);
  EXPECT_EQ(count_named("player_bullet"), 0);
}

TEST_F(PlayerBullet, RocketHitTable) {
  block("blocker", "blocker", {0, 1, 10});
  block("barrel", "explosion_barrel", {0, 1, 10});
  block("wall", "wall", {0, 1, 10});
  block("pond", "water", {0, 1, 10});
  struct Case {
    const char* target;
    int explosions, blasts;
    const char* message;
  } cases[] = {{"blocker", 1, 1, ""},
               {"barrel", 1, 1, "explode_barrel_rocket"},
               {"wall", 0, 0, ""},
               {"pond", 0, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    heard.clear();
    // Health is read afresh for each row, so the check below concerns this rocket alone.
    float before = health();
    fire(c.target, {0, 1, 10}, 1100, true);
    g.frames(3);
    EXPECT_EQ(count_named("effect_explosion"), c.explosions);
    // The blast is reported to the object tagged "rocket_damage_controller", whose probe records
    // it. The rocket itself travels as the message's argument.
    EXPECT_EQ(count_heard("rocket_hit"), c.blasts);
    if (c.blasts) {
      EXPECT_EQ(weapontest::last_heard("rocket_hit")->other, "player_rocket");
    }
    // No message has an empty name, so the rows without one count to 0.
    EXPECT_EQ(count_heard(c.message), std::string(c.message).empty() ? 0 : 1);
    EXPECT_EQ(health(), before) << "no direct damage to the soldiers";
    EXPECT_EQ(count_named("effect_water"), std::string(c.target) == "pond" ? 1 : 0);
    g.seconds(1.5);
  }
  // Soldiers hit directly take 5000, whatever the gun computed.
  fire("soldier/head", {0, 2, 40}, 1100, true);
  g.seconds(0.2);
  EXPECT_EQ(health(), 100000 - 5000);
  // The list was last emptied for the "pond" row, which reports no blast, so a count of 0 still
  // speaks for this shot.
  EXPECT_EQ(count_heard("rocket_hit"), 0) << "a direct hit reports no blast";
}

TEST_F(PlayerBullet, SimpleTargetBreaksAtExactlyItsHealth) {
  eng::SceneObject* crate = g->create_object("crate");
  auto* d = crate->add_component<enemy_damage_manager>();
  ASSERT_EQ(d->total_health, 100);
  // 99.5 leaves 0.5, and the next hit brings the health to exactly 0. Both amounts are exact in
  // binary, so no rounding blurs the boundary being tested.
  g->send_message(crate, "damage_is", 99.5f);
  g.frames(1);
  EXPECT_TRUE(g.obj("crate"));
  g->send_message(crate, "damage_is", 0.5f);
  g.frames(1);
  EXPECT_FALSE(g.obj("crate"));
}

TEST_F(PlayerBullet, LeavesATracerStreakAlongItsFlight) {
  auto* ps = g->system<eng::ParticleSystem>();
  ASSERT_TRUE(ps);
  // Particles from anything earlier would fail the position checks below.
  ps->clear();
  fire("soldier", {0, 1.6f, 40}, 0);
  g.frames(4);
  // The loop below would pass without checking anything if there were no particles, so a minimum
  // is demanded first.
  ASSERT_GT(ps->effects().size(), 5u);
  for (const eng::Particle& p : ps->effects().alive()) {
    EXPECT_NEAR(p.position.x, 0, 0.05f);
    EXPECT_GT(p.position.z, 0.f);
    EXPECT_LT(p.position.z, 40.f);
    EXPECT_EQ(p.align, eng::ParticleAlign::velocity);
  }
}
