// Soldiers driven by an animation player: firing, bullets and blasts, the
// chain knock-down of a heavy rocket, paratroopers, and the death counted once.
#include <gtest/gtest.h>

#include "enemies/enemy_bullet_mover.h"
#include "enemies/enemy_controller.h"
#include "enemies/projectile_explosion.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace {

struct SimpleSoldiers : ::testing::Test {
  // The lambda fills in the configuration before the world is constructed from it, so the data
  // directory is known from the beginning and prefabs such as "soldier_simple" can be found.
  eng::World w{[] {
    eng::WorldConfig cfg;
    cfg.data_dir = SNIPER_SOURCE_DATA_DIR;
    return cfg;
  }()};
  eng::SceneObject* player = nullptr;
  void SetUp() override {
    eng::install_services(w, {});
    // These are static members that outlive a single test, so the kill count must return to zero
    // before each one. TearDown puts the level back for the tests that follow.
    GameManager::soldier_killed = 0;
    GameManager::level_no = 12;
    ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "player", "tag": "Player", "position": [0, 1, 60]},
      {"name": "camera", "tag": "MainCamera", "position": [0, 2, 60]}]})",
                                      "field"));
    player = w.find("player");
  }
  void TearDown() override { GameManager::level_no = 0; }
  // Returns null if the prefab could not be instantiated or has no enemy_controller, so callers
  // that depend on the result can assert on it.
  enemy_controller* place(const char* prefab, eng::Vec3 at) {
    eng::SceneObject* o = w.instantiate(w.prefab(prefab), at, eng::Quat::identity());
    return o ? o->get_component<enemy_controller>() : nullptr;
  }
  // A player's projectile tagged "Bullet" pushed into a soldier.
  // The bullet, as a weak reference: a blast removes it.
  eng::Ref<eng::SceneObject> bullet_into(enemy_controller* s, int blast_damage) {
    eng::SceneObject* b = w.create_object("player_rocket");
    b->set_tag("Bullet");
    // The projectile starts 3 units away from the soldier and spends two frames there. The later
    // move then brings it into contact as a new overlap, not as one that existed from its
    // creation.
    b->set_position(s->object()->position() + eng::Vec3(0, 1, -3));
    auto* col = b->add_component<eng::SphereCollider>();
    col->is_trigger = true;
    col->radius = 0.2f;
    // With a damage of 0 the object gets no projectile_explosion at all and so acts as a plain
    // bullet. A positive value adds the blast component that carries the damage.
    if (blast_damage > 0) {
      auto* e = b->add_component<projectile_explosion>();
      e->damage = blast_damage;
      e->explosive = false;
    }
    frames(2);
    // The reference is taken before the contact, since the object may be gone after the next two
    // frames and the raw pointer could then no longer be used.
    eng::Ref<eng::SceneObject> ref = b;
    b->set_position(s->object()->position() + eng::Vec3(0, 1, 0));
    frames(2);
    return ref;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(1.f / 60.f);
  }
};

TEST_F(SimpleSoldiers, AHeavyRocketKnocksDownTheSoldiersAroundIt) {
  enemy_controller* hit = place("soldier_simple", {0, 0, 0});
  enemy_controller* near = place("soldier_simple", {10, 0, 0});
  enemy_controller* far = place("soldier_simple", {20, 0, 0});
  enemy_controller* beyond_near = place("soldier_simple", {22, 0, 8});  // 15+ from the rocket, 12 from `near`
  ASSERT_TRUE(hit && near && far && beyond_near);
  frames(2);
  eng::Ref<eng::SceneObject> rocket = bullet_into(hit, 120);
  EXPECT_TRUE(hit->is_soldier_dead);
  EXPECT_FALSE(rocket);  // told to go off (`Active`) by the soldier it killed
  EXPECT_EQ(hit->current_animation, "death");
  // Within 15 units: 100 off and under gravity; a soldier killed that way sends no blast of its own.
  EXPECT_EQ(near->health_value, 0);
  EXPECT_TRUE(near->is_soldier_dead);
  EXPECT_EQ(near->current_animation, "blast_death");
  EXPECT_FALSE(near->get_component<eng::Rigidbody>()->is_kinematic);
  EXPECT_EQ(far->health_value, 100);
  // This soldier is about 14.4 units from `near` and 23.4 from the rocket. A second blast sent out
  // by `near` would therefore have reached him, and his full health shows that the chain stops
  // after one step.
  EXPECT_EQ(beyond_near->health_value, 100);
  EXPECT_TRUE(far->get_component<eng::Rigidbody>()->is_kinematic);
  // The two kills are `hit` and `near`; `far` and `beyond_near` keep the living soldier's tag,
  // which gives the count of two below.
  EXPECT_EQ(GameManager::soldier_killed, 2);
  EXPECT_EQ(hit->object()->tag(), eng::Name("dead_soldier"));
  EXPECT_EQ(w.count_with_tag("enemy_soldier"), 2u);
  // The bodies are removed 4 s after death.
  eng::Ref<eng::SceneObject> body = hit->object();
  frames(60 * 4);
  EXPECT_FALSE(body);
}

TEST_F(SimpleSoldiers, LightShotsAndBlastsWearHealthDownAndTheDeathCountsOnce) {
  enemy_controller* s = place("soldier_simple", {0, 0, 0});
  frames(2);
  bullet_into(s, 0);  // a bullet without a blast: 50
  EXPECT_EQ(s->health_value, 50);
  bullet_into(s, 30);
  EXPECT_EQ(s->health_value, 20);
  eng::SceneObject* fg = s->health_dis_contrl->find_child("fg");
  // The bar's x scale is health divided by 100, so 20 points left give 0.2.
  EXPECT_FLOAT_EQ(fg->local_scale().x, 0.2f);  // the floating bar follows
  w.send_message(s->object(), "explode", eng::Vec3(100, 0, 0));  // too far away
  EXPECT_EQ(s->health_value, 20);
  // At 3 units the blast takes its full 100, and 20 - 100 leaves -80. Health is not clamped at
  // zero, which lets the checks below notice any damage applied after death.
  w.send_message(s->object(), "explode", eng::Vec3(3, 0, 0));
  EXPECT_EQ(s->health_value, -80);
  EXPECT_TRUE(s->is_soldier_dead);
  // Every route to damage is tried again on the body, three times over. Neither the health nor the
  // kill count may move, or one soldier would count as several kills.
  for (int i = 0; i < 3; ++i) {
    w.send_message(s->object(), "damage_is", 500.f);
    w.send_message(s->object(), "die_with_air_strike");
    bullet_into(s, 200);
  }
  EXPECT_EQ(s->health_value, -80);
  EXPECT_EQ(GameManager::soldier_killed, 1);
}

TEST_F(SimpleSoldiers, PlainDamageAndAirStrikes) {
  w.add_prefab_from_text("air_blast", R"({"objects": [{"name": "air_blast"}]})");
  enemy_controller* s = place("soldier_simple", {0, 0, 0});
  s->air_strike_explosion = w.prefab("air_blast");
  frames(2);
  // The captured log is emptied first, so the line found below must come from this "damage"
  // message.
  eng::logging::clear_capture();
  w.send_message(s->object(), "damage");
  EXPECT_TRUE(eng::logging::captured_contains("damage is called -100"));
  EXPECT_TRUE(s->is_soldier_dead);
  EXPECT_EQ(w.find("air_blast"), nullptr);  // not an air-strike death
  enemy_controller* t = place("soldier_simple", {5, 0, 0});
  t->air_strike_explosion = w.prefab("air_blast");
  frames(2);
  // The amount is cut to a whole number: 99.9 counts as 99 and leaves 1 point, so the soldier is
  // still alive for the air strike.
  t->damage_is(99.9f);
  EXPECT_EQ(t->health_value, 1);
  t->die_with_air_strike();
  EXPECT_NE(w.find("air_blast"), nullptr);
}

TEST_F(SimpleSoldiers, RunsInPlaceUntilAlarmedThenFiresOncePerFiringClip) {
  enemy_controller* s = place("soldier_simple", {0, 0, 0});
  frames(60);
  EXPECT_TRUE(s->is_running);
  EXPECT_EQ(s->current_animation, "run");
  EXPECT_EQ(s->bullet_count, 0);
  // Running is only an animation for this soldier, so he is still exactly where he was placed.
  EXPECT_EQ(s->object()->position(), eng::Vec3(0, 0, 0));
  w.send_message(s->object(), "start_shooting");
  EXPECT_FALSE(s->is_running);
  std::vector<eng::Vec3> aims;
  for (int i = 0; i < 60 * 4; ++i) {
    frames(1);
    for (eng::SceneObject* r : w.roots())
      if (auto* m = r->get_component<enemy_bullet_mover>(); m && r->name() == "enemy_bullet" && m->target != eng::Vec3{}) {
        bool known = false;
        // A bullet stays in the world for several frames, so it is recognised by its target. Shots
        // aimed at the same point therefore share one entry, and the list can end up shorter than
        // the shot count.
        for (eng::Vec3 a : aims) known = known || a == m->target;
        if (!known && static_cast<int>(aims.size()) < s->bullet_count) aims.push_back(m->target);
      }
  }
  // 0.6 s firing clip: about six shots in four seconds.
  EXPECT_GE(s->bullet_count, 5);
  // Four seconds divided by a 0.6 s clip give 6.7, and the range of 5 to 7 leaves room for the
  // time taken to begin firing.
  EXPECT_LE(s->bullet_count, 7);
  // Facing the player, whose position was taken at the start.
  eng::Vec3 to_player = (player->position() - s->object()->position()).normalized();
  // For unit vectors a dot product above 0.99 means an angle of less than about 8 degrees.
  EXPECT_GT(eng::dot(s->object()->forward(), to_player), 0.99f);
  ASSERT_GE(aims.size(), 5u);
  EXPECT_EQ(aims[4], player->position());  // the fifth shot is dead on
  eng::Vec3 cam = w.find("camera")->position();
  // The first four shots scatter around the camera and not around the player object: x from -2 to
  // 1, y from -1.5 to 0.5, with no offset in depth.
  for (size_t i = 0; i < 4; ++i) {
    eng::Vec3 off = aims[i] - cam;
    EXPECT_TRUE(off.x >= -2 && off.x <= 1 && off.y >= -1.5f && off.y <= 0.5f && off.z == 0) << i;
  }
}

TEST_F(SimpleSoldiers, NothingHappensWhileTheMissionIsNotBeingPlayed) {
  eng::SceneObject* gui = w.create_object("gui");
  gui->set_tag("ingamegui");
  InGameGUI* hud = gui->add_component<InGameGUI>();
  enemy_controller* s = place("soldier_simple", {0, 0, 0});
  frames(1);
  hud->Mode = 1;
  // The order to shoot arrives while the mission is held. It is kept, not lost: once Mode is 0 the
  // soldier fires without being told again.
  s->start_shooting();
  frames(120);
  EXPECT_EQ(s->bullet_count, 0);
  hud->Mode = 0;
  frames(120);
  EXPECT_GT(s->bullet_count, 0);
}

TEST_F(SimpleSoldiers, AParatrooperDescendsLandsLosesItsChuteAndFires) {
  enemy_controller* p = place("paratrooper", {0, 0, 0});
  ASSERT_NE(p, nullptr);
  // The prefab was placed at ground level, yet the soldier is at height 50 before any frame has
  // run, so the lift happens during creation. The landing point is kept in target_point.
  EXPECT_NEAR(p->object()->position().y, 50, 1e-4f);
  EXPECT_NEAR(p->target_point.y, -0.3f, 1e-4f);
  frames(1);
  w.send_message(p->object(), "start_shooting");  // ignored in the air
  EXPECT_TRUE(p->is_running);
  // Three seconds at about 9 units a second bring him from 50 down to roughly 23, inside the wide
  // range checked below.
  frames(60 * 3);
  float y = p->object()->position().y;
  EXPECT_LT(y, 40);  // about 9 units a second
  EXPECT_GT(y, 15);
  EXPECT_TRUE(p->parachute_obj->active_self());
  // The whole drop of 50.3 units takes about 5.6 s, so after seven seconds he has landed.
  frames(60 * 4);
  EXPECT_NEAR(p->object()->position().y, -0.3f, 0.2f);
  EXPECT_FALSE(p->parachute_obj->active_self());
  frames(40);
  EXPECT_FALSE(p->is_running);
  EXPECT_EQ(p->current_animation, "fire");
}

TEST_F(SimpleSoldiers, AParatrooperKilledInTheAirDropsUnderGravity) {
  enemy_controller* p = place("paratrooper", {0, 0, 0});
  frames(60);
  p->damage_is(100);
  EXPECT_TRUE(p->is_dead);
  float y = p->object()->position().y;
  frames(2);
  EXPECT_FALSE(p->parachute_obj->active_self());
  // While the body is kinematic, gravity does not act on it, so death has to clear the flag before
  // he can fall.
  EXPECT_FALSE(p->get_component<eng::Rigidbody>()->is_kinematic);
  frames(60);
  EXPECT_LT(p->object()->position().y, y - 2);  // falling, faster than the descent
}

}  // namespace
