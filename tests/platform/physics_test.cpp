// Physics service: ray casts, layers, triggers, bodies, ragdolls, data.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace eng;

namespace {

// Counts the contact hooks its object receives.
class ContactCounter : public Behaviour {
 public:
  // Trigger and solid contacts are counted apart, so a test can also check that the other kind
  // stayed at zero.
  int trigger_enter = 0, trigger_stay = 0, trigger_exit = 0;
  int collision_enter = 0, collision_exit = 0;
  // Written by the two enter hooks alone, so after an exit it still names the last object that
  // came in. It is a plain pointer that nothing here clears when that object is destroyed.
  SceneObject* last_other = nullptr;
  void on_trigger_enter(const Contact& c) override {
    ++trigger_enter;
    last_other = c.other;
  }
  void on_trigger_stay(const Contact&) override { ++trigger_stay; }
  void on_trigger_exit(const Contact&) override { ++trigger_exit; }
  void on_collision_enter(const Contact& c) override {
    ++collision_enter;
    last_other = c.other;
  }
  void on_collision_exit(const Contact&) override { ++collision_exit; }
};
ENG_REGISTER(ContactCounter);

// gtest builds a new fixture for each test, so each one starts with an empty world and its own
// Physics.
class PhysicsTest : public ::testing::Test {
 protected:
  // The unique_ptr hands the system to the world, and the fixture keeps only the pointer that
  // add_system returns. w must stay declared before physics, because members are initialised in
  // declaration order and physics is obtained through w.
  PhysicsTest() : w(), physics(w.add_system(std::make_unique<Physics>())) {}

  // The size is the full extent, centred on pos: a box at z = 20 that is 1 deep has its front face
  // at z = 19.5. Many expected distances below rest on this.
  SceneObject* box(const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    SceneObject* o = w.create_object(name);
    o->set_position(pos);
    o->set_layer(layer);
    o->add_component<BoxCollider>()->size = size;
    return o;
  }
  // Frames of one fixed step each.
  void frames(int n) {
    // Passing exactly the fixed step makes n frames equal n simulation steps, so the tests can
    // count steps. Calls to w.step with another time do not have that one-to-one match.
    for (int i = 0; i < n; ++i) w.step(w.time().fixed_delta_time);
  }

  World w;
  Physics* physics;
};

// A soldier: kinematic capsule body with a head sphere on a child object.
SceneObject* make_soldier(World& w, Vec3 at) {
  SceneObject* root = w.create_object("soldier");
  root->set_tag("enemy_soldier");
  root->set_position(at);
  auto* body = root->add_component<CapsuleCollider>();
  // Centre 0.8 and height 1.6 put the capsule between y = 0 and y = 1.6, rounded ends included.
  // The head sphere below covers 1.60 to 1.90, so a ray at 1.75 clears the body and one at 0.8
  // clears the head.
  body->center = {0, 0.8f, 0};
  body->height = 1.6f;
  body->radius = 0.3f;
  root->add_component<Rigidbody>()->is_kinematic = true;
  // The head gets a collider but no Rigidbody, so a hit on it has to report the body of the root
  // above it.
  SceneObject* head = w.create_object("head", root);
  head->set_tag("head");
  head->set_local_position({0, 1.75f, 0});
  head->add_component<SphereCollider>()->radius = 0.15f;
  return root;
}

}  // namespace

TEST_F(PhysicsTest, RayThroughHeadReportsTheHeadAndItsBody) {
  SceneObject* soldier = make_soldier(w, {0, 0, 10});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({0, 1.75f, 0}, {0, 0, 1}, 100, ~layer_bit(8), hit));
  EXPECT_EQ(hit.object->name(), "head");
  EXPECT_EQ(hit.object->tag(), Name("head"));
  EXPECT_EQ(hit.rigidbody, soldier->get_component<Rigidbody>());
  // The ray starts at z = 0 with a direction of length one, so distance and point.z agree: centre
  // 10 less radius 0.15 is 9.85. The normal points back at the origin of the ray.
  EXPECT_NEAR(hit.distance, 10 - 0.15f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.85f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  // Lower down the same ray meets the body capsule.
  ASSERT_TRUE(physics->raycast({0, 0.8f, 0}, {0, 0, 1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.object, soldier);

  // The head follows its object once the soldier has moved and a step ran.
  soldier->set_position({3, 0, 10});
  frames(1);
  ASSERT_TRUE(physics->raycast({3, 1.75f, 0}, {0, 0, 1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.object->name(), "head");
  // The old place must be empty as well, otherwise a shape left behind at x = 0 would go
  // unnoticed.
  EXPECT_FALSE(physics->raycast({0, 1.75f, 0}, {0, 0, 1}, 100, kAllLayers, hit));
}

TEST_F(PhysicsTest, LayerMaskSkipsLayerEightAndDistanceLimits) {
  // The glass stands in front of the wall on the same line, so only the mask decides which of the
  // two is reported.
  box("glass", {0, 0, 5}, {4, 4, 0.2f}, 8);
  box("wall", {0, 0, 20}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit));
  EXPECT_EQ(hit.object->name(), "glass");
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, ~layer_bit(8), hit));
  EXPECT_EQ(hit.object->name(), "wall");
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  // Too short to reach the wall; a zero direction hits nothing.
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 15, ~layer_bit(8), hit));
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 0}, 100, kAllLayers, hit));
  // Changing an object's layer at run time takes effect at the next step.
  w.find("glass")->set_layer(0);
  frames(1);
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, ~layer_bit(8), hit));
  EXPECT_EQ(hit.object->name(), "glass");

  RaycastHit all[4];
  // The call returns the number of hits and fills the array from the nearest outwards. The last
  // argument is the room in the array.
  EXPECT_EQ(physics->raycast_all({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, all, 4), 2);
  EXPECT_EQ(all[0].object->name(), "glass");
  EXPECT_EQ(all[1].object->name(), "wall");
}

TEST_F(PhysicsTest, RaysPassTriggersUnlessAsked) {
  SceneObject* zone = box("zone", {0, 0, 5}, {2, 2, 2});
  zone->get_component<BoxCollider>()->is_trigger = true;
  RaycastHit hit;
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit));
  // Same ray as before; only the extra argument lets it stop at a trigger.
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit, QueryTriggers::collide));
  EXPECT_EQ(hit.object, zone);
}

TEST_F(PhysicsTest, EnemyBulletEnteringPlayerTriggerIsReportedOnce) {
  SceneObject* player = w.create_object("player");
  player->set_tag("Player");
  auto* vol = player->add_component<CapsuleCollider>();
  vol->is_trigger = true;
  vol->center = {0, 1, 0};
  auto* player_seen = player->add_component<ContactCounter>();

  // A bullet without a body, moved by its transform through the player.
  SceneObject* bullet = w.create_object("bullet");
  bullet->set_position({0, 1, -5});
  auto* s = bullet->add_component<SphereCollider>();
  s->radius = 0.05f;
  // Both colliders are triggers and neither object has a Rigidbody, yet the pair must still be
  // reported to both sides.
  s->is_trigger = true;
  auto* bullet_seen = bullet->add_component<ContactCounter>();
  for (int i = 0; i < 120; ++i) {
    // The bullet goes from z = -5 to -5 + 119 * 0.1 = 6.9, so it starts and ends outside the
    // player and one enter and one exit are due. Frames of 1/60 s are shorter than the fixed step,
    // so some frames run no step and the bullet may have moved 0.2 between two steps.
    bullet->set_position({0, 1, -5 + i * 0.1f});
    w.step(1.f / 60.f);
  }
  EXPECT_EQ(bullet_seen->trigger_enter, 1);
  EXPECT_EQ(bullet_seen->last_other, player);
  EXPECT_EQ(player_seen->trigger_enter, 1);
  EXPECT_EQ(player_seen->last_other, bullet);
  EXPECT_EQ(bullet_seen->trigger_exit, 1);
  // How many stays arrive depends on how many steps fall inside the volume, so only their presence
  // is checked.
  EXPECT_GT(bullet_seen->trigger_stay, 0);
  EXPECT_EQ(bullet_seen->collision_enter, 0);
}

TEST_F(PhysicsTest, BulletDestroyedInsideTriggerSendsNoExit) {
  SceneObject* player = box("player", {0, 0, 0}, {1, 2, 1});
  player->get_component<BoxCollider>()->is_trigger = true;
  auto* seen = player->add_component<ContactCounter>();
  SceneObject* bullet = w.create_object("bullet");
  bullet->set_position({0, 0, -3});
  // This collider is solid; the player's being a trigger is enough for the contact to count as a
  // trigger contact.
  bullet->add_component<SphereCollider>()->radius = 0.1f;
  bullet->add_component<Rigidbody>()->is_kinematic = true;
  // These steps run while the bullet is still clear of the box, so that the later move is a real
  // entry.
  frames(2);
  bullet->set_position({0, 0, 0});
  frames(3);
  EXPECT_EQ(seen->trigger_enter, 1);
  w.destroy(bullet);
  // The steps after the destruction give a late exit the chance to show up before the count is
  // checked.
  frames(3);
  EXPECT_EQ(seen->trigger_exit, 0);
}

TEST_F(PhysicsTest, DynamicBodyFallsRestsAndReportsCollisionOnce) {
  // Centre -0.5 and height 1 put the top of the ground at y = 0, so a crate of size 1 comes to
  // rest with its centre at 0.5.
  SceneObject* ground = box("ground", {0, -0.5f, 0}, {20, 1, 20});
  auto* ground_seen = ground->add_component<ContactCounter>();
  SceneObject* crate = box("crate", {0, 3, 0}, {1, 1, 1});
  auto* rb = crate->add_component<Rigidbody>();
  rb->mass = 2;
  frames(180);
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
  // The crate lies on the ground for many steps, but a lasting contact must not be entered again.
  EXPECT_EQ(ground_seen->collision_enter, 1);
  EXPECT_EQ(ground_seen->last_other, crate);
  EXPECT_LT(rb->velocity().length(), 0.1f);

  // Without gravity a pushed body keeps going; a kinematic one ignores forces.
  SceneObject* puck = box("puck", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  auto* prb = puck->add_component<Rigidbody>();
  prb->use_gravity = false;
  // A velocity change does not depend on mass: 3 units per second for one second gives z = 3
  // below.
  prb->add_force({0, 0, 3}, ForceMode::velocity_change);
  frames(50);  // one second
  EXPECT_NEAR(puck->position().y, 5, 1e-3f);
  EXPECT_NEAR(puck->position().z, 3, 0.1f);
  prb->is_kinematic = true;
  frames(1);
  // Taken one step after the switch to kinematic, so the last movement of the puck as a dynamic
  // body is not blamed on the force.
  Vec3 before = puck->position();
  prb->add_force({0, 0, 100}, ForceMode::impulse);
  frames(10);
  EXPECT_NEAR(distance(puck->position(), before), 0, 1e-4f);
}

TEST_F(PhysicsTest, SphereOverlapAndExplosionPushOnlyBodiesInRange) {
  box("ground", {0, -0.5f, 0}, {50, 1, 50});
  SceneObject* near_crate = box("near", {2, 0.5f, 0}, {1, 1, 1});
  near_crate->add_component<Rigidbody>();
  SceneObject* far_crate = box("far", {12, 0.5f, 0}, {1, 1, 1});
  far_crate->add_component<Rigidbody>();
  frames(30);

  Collider* found[8];
  // The sphere reaches x = 3. The near crate begins at x = 1.5 and the far one at 11.5, while the
  // ground passes right under the centre.
  int n = physics->overlap_sphere({0, 0.5f, 0}, 3, kAllLayers, found, 8);
  ASSERT_EQ(n, 2);  // the ground and the near crate
  // The order of overlap results is not relied on, so both slots are searched.
  bool saw_near = found[0]->object() == near_crate || found[1]->object() == near_crate;
  EXPECT_TRUE(saw_near);
  // Everything here is on layer 0, so a mask without that layer finds nothing.
  EXPECT_EQ(physics->overlap_sphere({0, 0.5f, 0}, 3, ~layer_bit(0), found, 8), 0);
  // With room for one, the result is 1 and not the 2 that overlap: the count never tells more than
  // what was stored.
  EXPECT_EQ(physics->overlap_sphere({0, 0.5f, 0}, 3, kAllLayers, found, 1), 1);

  // The result counts the bodies pushed. The ground has no Rigidbody and the far crate is out of
  // reach, which leaves one.
  EXPECT_EQ(physics->add_explosion_force(800, {0, 0.2f, 0}, 6, 3), 1);
  frames(20);
  EXPECT_GT(near_crate->position().x, 2.5f);
  EXPECT_GT(near_crate->position().y, 0.6f);
  EXPECT_NEAR(far_crate->position().x, 12, 1e-3f);
}

namespace {
// The root is a bare object without collider or body. The tests pick bones by index, so the order
// set in make_ragdoll matters: 1 is the spine, 2 the head, 3 the left leg.
struct Ragdoll {
  SceneObject* root;
  std::vector<SceneObject*> bones;
};

// Adds one link of the doll as a kinematic capsule. A null connect makes the bone the start of the
// chain, without a joint; otherwise connect must be the body of the bone it hangs on.
SceneObject* bone(World& w, const char* name, SceneObject* parent, Vec3 local, float length,
                  Rigidbody* connect) {
  SceneObject* b = w.create_object(name, parent);
  b->set_local_position(local);
  auto* c = b->add_component<CapsuleCollider>();
  c->radius = 0.1f;
  c->height = length;
  auto* rb = b->add_component<Rigidbody>();
  rb->is_kinematic = true;
  rb->mass = 3;
  if (connect) {
    auto* j = b->add_component<CharacterJoint>();
    j->connected_body = connect;
    // Half the length up from the bone's centre. For a leg of 0.8 that is 0.4, and with the leg at
    // -0.5 the joint lies 0.1 below the pelvis centre.
    j->anchor = {0, length * 0.5f, 0};
    j->axis = {0, 1, 0};
  }
  return b;
}

Ragdoll make_ragdoll(World& w, Vec3 at) {
  Ragdoll r;
  r.root = w.create_object("corpse");
  r.root->set_position(at);
  // Offsets add up along the chain: with the root at y = 0.5 the head is at 0.5 + 1 + 0.4 + 0.45 =
  // 2.35, the height the test aims at.
  SceneObject* pelvis = bone(w, "pelvis", r.root, {0, 1, 0}, 0.3f, nullptr);
  Rigidbody* prb = pelvis->get_component<Rigidbody>();
  SceneObject* spine = bone(w, "spine", pelvis, {0, 0.4f, 0}, 0.5f, prb);
  Rigidbody* srb = spine->get_component<Rigidbody>();
  SceneObject* head = bone(w, "head", spine, {0, 0.45f, 0}, 0.25f, srb);
  SceneObject* leg_l = bone(w, "leg_l", pelvis, {-0.15f, -0.5f, 0}, 0.8f, prb);
  SceneObject* leg_r = bone(w, "leg_r", pelvis, {0.15f, -0.5f, 0}, 0.8f, prb);
  r.bones = {pelvis, spine, head, leg_l, leg_r};
  return r;
}
}  // namespace

TEST_F(PhysicsTest, KinematicRagdollHoldsPoseAndFallsWhenReleased) {
  box("ground", {0, -0.5f, 0}, {30, 1, 30});
  Ragdoll doll = make_ragdoll(w, {0, 0.5f, 0});
  std::vector<Vec3> pose;
  // Recorded before any step has run, so even a shift in the first step would show.
  for (SceneObject* b : doll.bones) pose.push_back(b->position());
  frames(120);
  for (size_t i = 0; i < doll.bones.size(); ++i)
    EXPECT_NEAR(distance(doll.bones[i]->position(), pose[i]), 0, 1e-4f) << doll.bones[i]->name();
  // While every bone is kinematic the doll is one body to the simulation
  // (the outermost bone carries the others' shapes) and no joint acts.
  PhysicsStats live = physics->stats();
  EXPECT_EQ(live.bodies, 5);
  EXPECT_EQ(live.simulated, 1);
  EXPECT_EQ(live.joints, 0);

  // Moving the corpse's root carries the kinematic bones (they follow it);
  // a hit still names the bone and its own body.
  doll.root->set_position({1, 0.5f, 0});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({1, 2.35f, -3}, {0, 0, 1}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.object->name(), "head");
  EXPECT_EQ(hit.rigidbody, doll.bones[2]->get_component<Rigidbody>());
  // A bone moved within the doll (an animated leg swung forward) is met
  // where it now is, beyond the doll's bounds of before.
  SceneObject* leg = doll.bones[3];
  leg->set_local_rotation(Quat::euler(-90, 0, 0));
  frames(1);
  // A point near the lower end of the leg, turned along with it. The capsule reaches 0.4 from its
  // centre, so 0.35 is still inside the shape.
  Vec3 foot = leg->position() + leg->rotation() * Vec3{0, -0.35f, 0};
  // The ray comes from the left leg's own side, along the x axis, and meets the raised leg at its
  // end.
  ASSERT_TRUE(physics->raycast(foot + Vec3{-3, 0, 0}, {1, 0, 0}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.object, leg);
  EXPECT_EQ(hit.rigidbody, leg->get_component<Rigidbody>());

  // Released, each bone is a body starting where its object was posed, and
  // the joints act.
  std::vector<Rigidbody*> rbs;
  doll.root->get_components_in_children<Rigidbody>(rbs);
  for (Rigidbody* rb : rbs) rb->is_kinematic = false;
  Vec3 leg_at = leg->position();
  frames(1);
  EXPECT_EQ(physics->stats().simulated, 5);
  // Five bones, and each but the pelvis has one joint.
  EXPECT_EQ(physics->stats().joints, 4);
  // A single step may only begin the fall. A larger distance would mean that the bone jumped when
  // its body was released.
  EXPECT_LT(distance(leg->position(), leg_at), 0.05f);
  frames(240);
  SceneObject* head = doll.bones[2];
  EXPECT_LT(head->position().y, 0.8f);  // was at 2.35
  for (SceneObject* b : doll.bones) EXPECT_GT(b->position().y, -0.05f) << b->name();
  // The bones stay linked: the head ends near the spine, not wherever it fell.
  EXPECT_LT(distance(head->position(), doll.bones[1]->position()), 0.8f);
  // Settled, the doll sleeps; removed, it leaves the simulation.
  frames(300);
  for (Rigidbody* rb : rbs) EXPECT_TRUE(rb->is_sleeping()) << rb->object()->name();
  w.destroy(doll.root);
  frames(1);
  // The ground that remains has no Rigidbody, so it does not count as simulated.
  EXPECT_EQ(physics->stats().simulated, 0);
  EXPECT_EQ(physics->stats().joints, 0);
}

TEST_F(PhysicsTest, CharacterControllerIsBlockedByWallsAndReportsSpeed) {
  box("ground", {0, -0.5f, 0}, {40, 1, 40});
  box("wall", {0, 1, 3}, {10, 2, 0.5f});
  SceneObject* player = w.create_object("player");
  auto* cc = player->add_component<CharacterController>();
  frames(1);
  for (int i = 0; i < 120; ++i) {
    // 120 moves of 0.05 ask for 6 units, which would carry the player well past the wall at z = 3
    // if nothing stopped it.
    cc->move({0, 0, 0.05f});
    w.step(1.f / 60.f);
  }
  // The near face of the wall is at 3 - 0.25 = 2.75, and the centre of the controller stops its
  // radius before that. The 0.05 is tolerance.
  EXPECT_LT(player->position().z, 3 - 0.25f - cc->radius + 0.05f);
  EXPECT_GT(player->position().z, 2.0f);

  // Speed counts scripted moves too (the assault run moves the transform).
  for (int i = 0; i < 10; ++i) {
    player->set_position(player->position() + Vec3{0.1f, 0, 0});
    w.step(1.f / 50.f);
  }
  // 0.1 units in each 1/50 s step is 5 units per second.
  EXPECT_NEAR(cc->speed(), 5.f, 0.5f);
  w.step(1.f / 50.f);
  // One step without movement is enough to bring the speed back to zero.
  EXPECT_NEAR(cc->speed(), 0.f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersAndBodiesComeFromSceneData) {
  const char* scene = R"({"objects": [
    {"name": "floor", "position": [0, -1, 0], "layer": 3,
     "components": [{"type": "BoxCollider", "size": [10, 2, 10], "friction": 0.9}]},
    {"name": "ball", "position": [0, 4, 0],
     "components": [{"type": "SphereCollider", "radius": 0.5},
                    {"type": "Rigidbody", "mass": 3, "use_gravity": true}]},
    {"name": "sensor", "position": [5, 0, 0],
     "components": [{"type": "BoxCollider", "is_trigger": true, "center": [0, 1, 0]}]}
  ]})";
  ASSERT_TRUE(w.add_scene_from_text(scene, "physics scene"));
  RaycastHit hit;
  // The ball hangs at y = 4 in the path of this ray. The mask admits layer 3 alone, so the floor
  // is hit, with its top at -1 + 1 = 0.
  ASSERT_TRUE(physics->raycast({0, 10, 0}, {0, -1, 0}, 20, layer_bit(3), hit));
  EXPECT_EQ(hit.object->name(), "floor");
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  ASSERT_TRUE(physics->raycast({5, 10, 0}, {0, -1, 0}, 20, kAllLayers, hit, QueryTriggers::collide));
  // The sensor gives no size, so this also checks the default of 1: centre 1 plus half of it is
  // 1.5.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  frames(120);
  EXPECT_NEAR(w.find("ball")->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, MeshColliderFromGridAndBadMeshFile) {
  // A generated slope: height = x.
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  // Vertices are numbered with x running fastest: 0 and 1 lie on the edge z = -5, 2 and 3 on z =
  // 5.
  for (int z = 0; z <= 1; ++z)
    for (int x = 0; x <= 1; ++x) v.push_back({x * 10.f - 5, x * 10.f - 5, z * 10.f - 5});
  // Both triangles are wound so that their normals point up, towards the ray that comes from
  // above.
  t = {0, 2, 1, 1, 2, 3};
  MeshRef m = make_mesh("test_slope", v, t);
  SceneObject* o = w.create_object("slope");
  o->add_component<MeshCollider>()->mesh = m;
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({2, 20, 0}, {0, -1, 0}, 50, kAllLayers, hit));
  EXPECT_EQ(hit.object, o);
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);

  // Earlier log lines are dropped first, so that the checks below can only be met by this load.
  logging::clear_capture();
  const char* scene = R"({"objects": [{"name": "x",
      "components": [{"type": "MeshCollider", "mesh": "no_such_mesh"}]}]})";
  EXPECT_FALSE(w.add_scene_from_text(scene, "bad mesh scene"));
  EXPECT_TRUE(logging::captured_contains("PHYSICS:"));
  EXPECT_TRUE(logging::captured_contains("no_such_mesh"));
  // A failed load must not leave the object behind, even though its name was readable.
  EXPECT_EQ(w.find("x"), nullptr);
}

TEST_F(PhysicsTest, DisabledColliderLeavesQueriesAndReturns) {
  SceneObject* wall = box("wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  wall->set_active(false);
  // No step runs between the switch and the ray, so activity has to take effect at once, in both
  // directions.
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  wall->set_active(true);
  EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  // Resizing takes effect at the next step without any setter.
  wall->get_component<BoxCollider>()->size = {4, 4, 5};
  frames(1);
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  // The box is now 5 deep around z = 5, so its front moves from 4.5 to 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  // Once settled, a moved static collider is seen within eight steps, or at
  // once after sync_transforms().
  frames(60);
  wall->set_position({0, 0, 7});
  frames(8);
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  // The depth is still 5, so the front is at 7 - 2.5 = 4.5; after the next move to z = 6 it is at
  // 3.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The wall has to settle again, or the next check could pass without sync_transforms doing
  // anything.
  frames(60);
  wall->set_position({0, 0, 6});
  physics->sync_transforms();
  ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}
