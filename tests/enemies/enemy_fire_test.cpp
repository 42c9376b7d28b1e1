// Enemy bullets and rockets, and the vehicle gun that fires them.
#include <gtest/gtest.h>

#include "enemies/enemy_bullet_mover.h"
#include "enemies/enemy_weapon_controller.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "weapons/auto_shoot.h"
#include "weapons/golden_effect_controller.h"

namespace {

// The rows sit on both sides of several steps. Ground damage goes from 1 to 2 between levels 3 and
// 4 and stops growing at 7 from level 14, while boat damage starts at 2 and stays at 5 from level
// 10. Level 99 confirms that neither grows without end.
TEST(EnemyBulletDamage, GrowsWithTheLevel) {
  struct Case {
    int level, ground, boat;
  };
  for (Case c : {Case{0, 1, 2}, Case{1, 1, 2}, Case{3, 1, 2}, Case{4, 2, 2}, Case{7, 2, 3}, Case{8, 3, 4},
                 Case{10, 4, 5}, Case{11, 5, 5}, Case{13, 6, 5}, Case{14, 7, 5}, Case{18, 7, 5}, Case{20, 7, 5},
                 Case{99, 7, 5}}) {
    EXPECT_EQ(enemy_bullet_mover::damage_for_level(c.level, false), c.ground) << c.level;
    EXPECT_EQ(enemy_bullet_mover::damage_for_level(c.level, true), c.boat) << c.level;
  }
}

// The player's side: a trigger volume and a record of the damage it took.
class hurt_probe : public eng::Behaviour {
 public:
  std::vector<float> hits;
  int explosions = 0, blasts = 0, heavy_fire = 0;
  static inline int explosions_everywhere = 0;  // also those of probes removed since
  void make_damage(float d) { hits.push_back(d); }
  void show_explosion() {
    ++explosions;
    ++explosions_everywhere;
  }
  void Active() { ++blasts; }
  void play_under_heavy_fire() { ++heavy_fire; }
  // Messages find their handler by name, so each operation must be registered under exactly the
  // name that the sender uses.
  static void reflect(eng::ClassBuilder<hurt_probe>& c) {
    c.op("make_damage", &hurt_probe::make_damage)
        .op("show_explosion", &hurt_probe::show_explosion)
        .op("Active", &hurt_probe::Active)
        .op("play_under_heavy_fire", &hurt_probe::play_under_heavy_fire);
  }
};
// Registration also makes the type available to prefab text, which the "rocket" prefab below
// relies on for its own probe.
ENG_REGISTER(hurt_probe);

// Runs on a bare world with only physics added and small prefabs written in the test, so it needs
// no game data.
struct EnemyFire : ::testing::Test {
  eng::World w;
  // The world takes ownership of the physics system, and the pointer kept here is only a view of
  // it.
  eng::Physics* physics = w.add_system(std::make_unique<eng::Physics>());
  eng::SceneObject* player = nullptr;
  hurt_probe* hurt = nullptr;

  void SetUp() override {
    player = w.create_object("player");
    player->set_tag("Player");
    player->set_position({0, 0, 20});
    // The volume is a trigger, so it reports contact without stopping a bullet. With a radius of
    // 1.5 around z = 20 it reaches from 18.5 to 21.5 along the line of fire.
    auto* vol = player->add_component<eng::CapsuleCollider>();
    vol->is_trigger = true;
    vol->radius = 1.5f;
    vol->height = 4;
    vol->center = {0, 1, 0};
    hurt = player->add_component<hurt_probe>();
    w.add_prefab_from_text("bullet", R"({"objects": [{"name": "bullet", "components": [
      {"type": "SphereCollider", "is_trigger": true, "radius": 0.1}, {"type": "enemy_bullet_mover"}]}]})");
    // The rocket carries its own probe, so the tests can tell messages sent to the rocket from
    // those sent to the player.
    w.add_prefab_from_text("rocket", R"({"objects": [{"name": "rocket", "components": [
      {"type": "SphereCollider", "is_trigger": true, "radius": 0.2},
      {"type": "enemy_bullet_mover", "is_rocket": true, "damage": 15}, {"type": "hurt_probe"}]}]})");
  }
  void TearDown() override { GameManager::level_no = 0; }
  // Instantiating alone does not start the flight; aim_at does. The result of instantiate is used
  // unchecked, so `what` must name one of the two prefabs above.
  enemy_bullet_mover* shoot(const char* what, eng::Vec3 from, eng::Vec3 target) {
    eng::SceneObject* b = w.instantiate(w.prefab(what), from, eng::Quat::identity());
    auto* m = b->get_component<enemy_bullet_mover>();
    m->aim_at(target);
    return m;
  }
  void frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) w.step(dt);
  }
  // Objects already marked for removal are left out, even if they are still among the roots.
  int live(const char* name) {
    int n = 0;
    for (eng::SceneObject* r : w.roots()) n += r->name() == name && !r->is_destroy_pending();
    return n;
  }
};

TEST_F(EnemyFire, BulletPassingThroughThePlayerHurtsOnceAndIsRemovedAtItsTarget) {
  GameManager::level_no = 8;
  eng::Ref<eng::SceneObject> b = shoot("bullet", {0, 1, 0}, {0, 1, 40})->object();
  // At 150 units a second a frame covers 2.5 units, so the bullet is at about z = 15 and has not
  // yet reached the player's volume at 18.5.
  frames(6);
  EXPECT_TRUE(hurt->hits.empty());
  frames(10);  // 150 units a second: through the player at z = 20
  EXPECT_EQ(hurt->hits, std::vector<float>{float(enemy_bullet_mover::damage_for_level(8, false))});
  EXPECT_TRUE(b);
  frames(2);  // arrived at z = 40
  EXPECT_FALSE(b);
  EXPECT_EQ(hurt->hits.size(), 1u);
}

TEST_F(EnemyFire, FastBulletsDoNotSkipThePlayerWhateverTheFrameRate) {
  GameManager::level_no = 20;
  // At 30 frames a second one step is 5 units, longer than the 3 units the volume is deep. Testing
  // only the position at the end of each frame could miss the player, so the path between
  // positions has to count.
  for (float dt : {1 / 30.f, 1 / 60.f, 1 / 144.f}) {
    hurt->hits.clear();
    shoot("bullet", {0, 1, 0}, {0.5f, 1.5f, 21});  // ends inside the player
    // In 0.3 s a bullet could cover 45 units, about twice the distance to the target, so it has
    // landed at each frame rate.
    frames(static_cast<int>(0.3f / dt), dt);
    EXPECT_EQ(hurt->hits, std::vector<float>{float(enemy_bullet_mover::damage_for_level(20, false))}) << dt;
    EXPECT_EQ(live("bullet"), 0) << dt;
  }
}

TEST_F(EnemyFire, BoatBulletsDealThreeAtEveryLevel) {
  for (int level : {1, 6, 20}) {
    GameManager::level_no = level;
    hurt->hits.clear();
    enemy_bullet_mover* m = shoot("bullet", {0, 1, 0}, {0, 1, 30});
    // The flag is set after aiming, so it must still be read when the bullet hits. The result is 3
    // at each level tried, whereas damage_for_level for a boat gives 2 at level 1 and 5 at level
    // 20.
    m->on_boat = true;
    frames(20);
    EXPECT_EQ(hurt->hits, std::vector<float>{3}) << level;
  }
}

TEST_F(EnemyFire, AnUnaimedBulletWaitsAndIsGoneAfterFiveSeconds) {
  eng::SceneObject* b = w.instantiate(w.prefab("bullet"), {3, 3, 3}, eng::Quat::identity());
  eng::Ref<eng::SceneObject> ref = b;
  // This is 295 frames, just short of five seconds, and the ten frames further down pass the
  // limit.
  frames(60 * 5 - 5);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->position(), eng::Vec3(3, 3, 3));
  frames(10);
  EXPECT_FALSE(ref);
}

TEST_F(EnemyFire, ABulletAimedAtTheWorldOriginStillFlies) {
  // The player's post may stand on the origin: aiming there is a real shot.
  player->set_position({0, 0, 0});
  // The target equals a zero vector, so that value cannot be used to mean "not aimed". The flight
  // of 30 units takes about 12 of the 30 frames.
  eng::Ref<eng::SceneObject> b = shoot("bullet", {0, 0, -30}, {0, 0, 0})->object();
  frames(30);
  EXPECT_EQ(hurt->hits.size(), 1u);
  EXPECT_FALSE(b);
}

TEST_F(EnemyFire, RocketsKeepTheirDamageAndBlastAtThePlayer) {
  GameManager::level_no = 20;
  eng::Ref<eng::SceneObject> r = shoot("rocket", {0, 1, 0}, {0, 1, 40})->object();
  frames(12);
  ASSERT_TRUE(r);
  // The 15 from the prefab is kept, although a ground bullet at level 20 would do 7.
  EXPECT_EQ(hurt->hits, std::vector<float>{15});
  EXPECT_EQ(r->get_component<hurt_probe>()->explosions, 1);
  EXPECT_EQ(r->get_component<hurt_probe>()->blasts, 1);
}

TEST_F(EnemyFire, RocketsExplodeWhereTheyLandAndHurtThePlayerOneTimeInFour) {
  // A fixed seed makes the random draws the same on each run, so the count checked below does not
  // vary.
  eng::rng().seed(99);
  const int before = hurt_probe::explosions_everywhere;
  constexpr int kRockets = 400;
  for (int i = 0; i < kRockets; ++i) {
    // The landing point is 10 units to the side and far from the player's volume, so any hit
    // recorded comes from the draw at landing and not from contact.
    shoot("rocket", {0, 1, 0}, {10, 1, 0});  // lands away from the player, and is removed
    frames(6);
  }
  EXPECT_EQ(hurt_probe::explosions_everywhere - before, kRockets);
  // One in four of 400 is 100, and a margin of 40 is more than four standard deviations of about
  // 8.7.
  EXPECT_GT(hurt->hits.size(), kRockets / 4 - 40u);
  EXPECT_LT(hurt->hits.size(), kRockets / 4 + 40u);
  // Such a distant hit costs 4, not the 15 of a direct one.
  for (float d : hurt->hits) EXPECT_EQ(d, 4);
}

// --- the vehicle gun

struct VehicleGun : EnemyFire {
  enemy_weapon_controller* gun = nullptr;
  eng::SceneObject* camera = nullptr;
  // The muzzle is a child of the gun, and the gun a child of the vehicle, so shots leave from (0,
  // 2, -59). The player at z = 20 is about 80 away, which is within the default min_distance of
  // 100, so a gun made without a distance may open fire by itself.
  void make_gun(bool rockets, float min_distance = 100) {
    camera = w.create_object("camera");
    camera->set_tag("MainCamera");
    // The camera gets a probe because the heavy-fire cue is counted there.
    camera->add_component<hurt_probe>();
    eng::SceneObject* vehicle = w.create_object("vehicle");
    vehicle->set_position({0, 0, -60});
    eng::SceneObject* g = w.create_object("gun", vehicle);
    g->set_local_position({0, 2, 0});
    eng::SceneObject* muzzle = w.create_object("muzzle", g);
    muzzle->set_local_position({0, 0, 1});
    gun = g->add_component<enemy_weapon_controller>();
    gun->bullet = w.prefab("bullet");
    gun->rocket = w.prefab("rocket");
    gun->bullet_pos = {muzzle};
    gun->has_rocket = rockets;
    gun->min_distance = min_distance;
  }
  // Shots fired so far (bullets and rockets are removed as they land, so
  // every new one is remembered).
  std::vector<eng::Ref<eng::SceneObject>> seen;
  int fired_bullets = 0, fired_rockets = 0;
  // Each call records new shots of both kinds, and the name only selects which total is returned.
  // It must be called often, since a shot that appears and lands between two calls is never
  // counted.
  int fired(const char* name) {
    for (eng::SceneObject* r : w.roots()) {
      if (r->name() != "bullet" && r->name() != "rocket") continue;
      bool known = false;
      for (auto& s : seen) known = known || s.get() == r;
      if (known) continue;
      seen.push_back(r);
      ++(r->name() == "bullet" ? fired_bullets : fired_rockets);
    }
    return std::string(name) == "bullet" ? fired_bullets : fired_rockets;
  }
};

TEST_F(VehicleGun, OpensFireOnlyWhenThePlayerComesNearOrWhenTold) {
  make_gun(false, 30);  // the player is 80 away
  frames(30);
  EXPECT_FALSE(gun->can_fire);
  EXPECT_EQ(fired("bullet"), 0);
  // The player is now 25 away, inside the limit of 30.
  player->set_position({0, 0, -35});
  frames(4);
  frames(2);  // the distance is looked at every fifth frame
  EXPECT_TRUE(gun->can_fire);
  // A second gun replaces the first in `gun`. With a limit of 1 the player's distance cannot set
  // it off, so only the message can.
  make_gun(false, 1);
  w.send_message(gun->object(), "start_firing");
  EXPECT_TRUE(gun->can_fire);
}

TEST_F(VehicleGun, FiresAtMostOneBulletPerFrameAimedAroundThePlayer) {
  make_gun(false);
  gun->start_firing();
  frames(1);
  for (int i = 0; i < 10; ++i) {
    int before = fired("bullet");
    // At 0.04 s per shot a frame of 0.1 s would have room for two, but the time left over must not
    // produce a second bullet.
    w.step(0.1f);  // frames far longer than the 0.04 s rate
    EXPECT_EQ(fired("bullet") - before, 1);
  }
  for (eng::SceneObject* r : w.roots()) {
    auto* m = r->get_component<enemy_bullet_mover>();
    if (!m) continue;
    eng::Vec3 off = m->target - gun->player_pos;
    EXPECT_TRUE(off.x >= 0 && off.x <= 3 && off.y >= 0 && off.y <= 3 && off.z == 0);
    // The spread is drawn in whole units: x equals its own floor, so it can only be 0, 1, 2 or 3.
    EXPECT_EQ(off.x, std::floor(off.x));
  }
}

TEST_F(VehicleGun, RocketArmedGunAlternatesBurstsOfFiftyWithSingleRockets) {
  eng::rng().seed(5);
  make_gun(true);
  gun->fire_rate = 0.05f;
  gun->start_firing();
  // Record the sequence of shots: 'b' bullet, 'r' rocket.
  std::string shots;
  int bullets = 0, rockets = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    w.step(1.f / 60.f);
    int nb = fired("bullet"), nr = fired("rocket");
    // The difference from the previous totals gives the shots of this frame, which are appended as
    // letters to keep their order over the whole minute.
    shots += std::string(static_cast<size_t>(std::max(0, nb - bullets)), 'b');
    shots += std::string(static_cast<size_t>(std::max(0, nr - rockets)), 'r');
    bullets = nb, rockets = nr;
  }
  ASSERT_GT(rockets, 2);
  ASSERT_GT(bullets, 100);
  // Bullets come in runs that are whole multiples of 50 (a draw may repeat a mode).
  size_t i = 0;
  while (i < shots.size()) {
    size_t j = i;
    while (j < shots.size() && shots[j] == shots[i]) ++j;
    // The last run is left out because the recording may end in the middle of a burst. A run of
    // 100 is two bursts in a row and passes, while one of 70 would fail.
    if (shots[i] == 'b' && j < shots.size()) {
      EXPECT_EQ((j - i) % 50, 0u) << "run at " << i;
    }
    i = j;
  }
  // The cue plays once, however many bursts and rockets follow.
  EXPECT_EQ(camera->get_component<hurt_probe>()->heavy_fire, 1);
}

TEST_F(VehicleGun, DoesNothingWhileTheMissionIsNotBeingPlayed) {
  eng::SceneObject* gui = w.create_object("gui");
  gui->set_tag("ingamegui");
  InGameGUI* hud = gui->add_component<InGameGUI>();
  make_gun(false);
  gun->start_firing();
  // The gun has already been told to fire, so each of these modes must hold it back by itself.
  for (int mode : {-1, 1, 2}) {
    hud->Mode = mode;
    frames(20);
    EXPECT_EQ(fired("bullet"), 0) << mode;
  }
  hud->Mode = 0;
  // Playing, but the kill camera, an automatic shot or the mission's end holds it.
  struct Hold {
    const char* what;
    bool* flag;
  };
  // Each flag is a static switch, raised for 20 frames and lowered again, so that the holds are
  // tested one at a time and do not leak into other tests.
  for (Hold h : {Hold{"golden bullet", &golden_effect_controller::is_golden_bullet},
                 Hold{"auto shot", &auto_shoot::is_auto_shot}, Hold{"game over", &GameManager::game_over}}) {
    *h.flag = true;
    frames(20);
    *h.flag = false;
    EXPECT_EQ(fired("bullet"), 0) << h.what;
  }
  // Five frames last about 0.083 s, longer than the 0.04 s between shots. The gun resumes without
  // a new order, which shows that the holds only paused it.
  frames(5);
  EXPECT_GT(fired("bullet"), 0);
}

}  // namespace
