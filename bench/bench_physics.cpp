// bench_physics.cpp - the physics service beside raw Bullet doing the same work.
//
// One level description (300 boxes, a terrain mesh, 60 soldiers with a body
// capsule and a head sphere, 4 jointed ragdolls) is built twice: as scene
// objects with our components, and as a plain Bullet world set up the way the
// service sets up its own (same shapes, groups and activation states). Pairs:
//   Raycast/Service     raycast with "every layer except 8" and the hit's object
//   Raycast/RawBullet   btCollisionWorld::rayTest with ClosestRayResultCallback
//   Step/Service        move 60 soldiers' transforms, Physics::fixed_step
//   Step/RawBullet      move 60 kinematic bodies, stepSimulation
//   Soldiers_Paired/form/N   the game's own soldier (the physics of its prefab:
//                       11 bone bodies, 10 joints), N of them walking with
//                       swinging bones in the same level; form 0 keeps every
//                       bone a body of its own, form 1 lets the live bones
//                       ride on the pelvis; raw Bullet does the same moves
// and the *_Paired runs, which time both back to back in one loop and report
// their ratio (steadier than two runs when the machine is busy).
// Run pinned to one core (the program pins itself to core 2, or $BENCH_CPU).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <random>
#include <vector>

#include "app/app.h"
#include "pinned_main.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/physics/physics_impl.h"
#include "platform/world.h"

using namespace eng;
using namespace eng::physics_detail;

namespace {

// ---------------------------------------------------------------- the level

struct Level {
  struct Box {
    // The size holds full edge lengths; the raw side halves it, because btBoxShape takes half
    // extents.
    Vec3 pos, size;
    int layer;
  };
  std::vector<Box> boxes;
  std::vector<Vec3> soldiers;
  std::vector<Vec3> ragdolls;
  MeshRef terrain;
  Vec3 terrain_pos{0, -2, 0}, terrain_scale{3, 1, 3};
  struct Ray {
    Vec3 from, dir;
  };
  // Holds 1,024 rays. The benchmarks choose one with "index & 1023", which wraps correctly only
  // while the count is this power of two.
  std::vector<Ray> rays;
};

// Built on the first call and then shared, so the service and raw Bullet get identical input. The
// seed is fixed, but the draws depend on their order: one more draw anywhere changes everything
// generated after it.
const Level& level() {
  static Level l = [] {
    Level l;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-90, 90), s(1, 6), h(0.5f, 1.8f);
    for (int i = 0; i < 300; ++i) {
      Vec3 size{s(rng), s(rng), s(rng)};
      // The centre is half the height above zero, so each box stands on y = 0: one 4 units high is
      // centred at y = 2. Every tenth box, 30 in all, goes on layer 8, the one the filtered rays
      // ignore.
      l.boxes.push_back({{u(rng), size.y * 0.5f, u(rng)}, size, i % 10 == 0 ? 8 : 0});
    }
    // Ten columns and six rows, 12 units apart: soldier 59 stands at x = -60 + 108 = 48, z = -30 +
    // 60 = 30.
    for (int i = 0; i < 60; ++i) l.soldiers.push_back({-60.f + (i % 10) * 12.f, 0, -30.f + (i / 10) * 12.f});
    for (int i = 0; i < 4; ++i) l.ragdolls.push_back({-20.f + i * 10.f, 0.1f, 60});
    l.terrain = load_mesh(app::default_content_dir(), "test_terrain");
    // Rays from head height across the level, as shots and crosshair checks are.
    for (int i = 0; i < 1024; ++i) {
      Vec3 from{u(rng), h(rng), u(rng)};
      // The draw is between -90 and 90 and is multiplied by 4, so the heading runs from -360 to
      // 360 degrees and covers every direction.
      float a = u(rng) * 2 * kDeg2Rad * 2;
      // The vertical part stays between -0.07 and 0.06, which keeps the rays nearly level. The
      // vector is not exactly of unit length, so the raw side normalises it before applying the
      // range.
      Vec3 dir{std::sin(a), (h(rng) - 1.2f) * 0.1f, std::cos(a)};
      l.rays.push_back({from, dir});
    }
    return l;
  }();
  return l;
}

struct BoneDesc {
  const char* name;
  int parent;  // index in this table, -1 for the pelvis
  Vec3 local;
  float length;
};
// Parents must come before their children, since both ragdoll builders look up made[parent] while
// still filling that list. Positions are relative to the parent: the head starts 1 + 0.4 + 0.45 =
// 1.85 above the root. Lengths include the capsule's round ends.
const BoneDesc kBones[] = {{"pelvis", -1, {0, 1, 0}, 0.3f},
                           {"spine", 0, {0, 0.4f, 0}, 0.5f},
                           {"head", 1, {0, 0.45f, 0}, 0.25f},
                           {"leg_l", 0, {-0.15f, -0.5f, 0}, 0.8f},
                           {"leg_r", 0, {0.15f, -0.5f, 0}, 0.8f}};
constexpr float kBoneRadius = 0.1f;

// ---------------------------------------------------------------- service side

struct ServiceWorld {
  // The world is declared first because the physics service and all the objects pointed to below
  // live in it.
  World w;
  Physics* physics;
  std::vector<SceneObject*> soldiers;
  ServiceWorld() {
    physics = w.add_system(std::make_unique<Physics>());
    const Level& l = level();
    for (const auto& b : l.boxes) {
      SceneObject* o = w.create_object("box");
      o->set_position(b.pos);
      o->set_layer(b.layer);
      o->add_component<BoxCollider>()->size = b.size;
    }
    SceneObject* t = w.create_object("terrain");
    t->set_position(l.terrain_pos);
    t->set_local_scale(l.terrain_scale);
    t->add_component<MeshCollider>()->mesh = l.terrain;
    for (Vec3 p : l.soldiers) soldiers.push_back(soldier(p));
    for (Vec3 p : l.ragdolls) ragdoll(p);
    // The raycast benchmark queries this world without stepping it first, so the new objects'
    // transforms have to reach Bullet here.
    physics->sync_transforms();
  }
  // The capsule reaches from y = 0 to 1.5 and the head sphere from 1.51 to 1.79, so the two do not
  // overlap. The head has no Rigidbody of its own; it is a child of the object that has one, which
  // the raw side mirrors with one compound of two shapes.
  SceneObject* soldier(Vec3 p) {
    SceneObject* o = w.create_object("soldier");
    o->set_position(p);
    auto* c = o->add_component<CapsuleCollider>();
    c->center = {0, 0.75f, 0};
    c->radius = 0.3f;
    c->height = 1.5f;
    o->add_component<Rigidbody>()->is_kinematic = true;
    SceneObject* head = w.create_object("head", o);
    head->set_local_position({0, 1.65f, 0});
    head->add_component<SphereCollider>()->radius = 0.14f;
    return o;
  }
  void ragdoll(Vec3 p) {
    SceneObject* root = w.create_object("corpse");
    root->set_position(p);
    std::vector<SceneObject*> made;
    for (const BoneDesc& d : kBones) {
      // The pelvis hangs from the corpse object and each other bone from its parent bone, so local
      // positions add up along the chain.
      SceneObject* b = w.create_object(d.name, d.parent < 0 ? root : made[static_cast<size_t>(d.parent)]);
      b->set_local_position(d.local);
      auto* c = b->add_component<CapsuleCollider>();
      c->radius = kBoneRadius;
      c->height = d.length;
      auto* rb = b->add_component<Rigidbody>();
      rb->mass = 3;
      if (d.parent >= 0) {
        auto* j = b->add_component<CharacterJoint>();
        j->connected_body = made[static_cast<size_t>(d.parent)]->get_component<Rigidbody>();
        // Puts the joint at the top end of the bone, half its length above its centre.
        j->anchor = {0, d.length * 0.5f, 0};
        j->axis = {0, 1, 0};
      }
      made.push_back(b);
    }
  }
};

// ---------------------------------------------------------------- raw side

struct RawWorld {
  // Declaration order matters: the world uses the four objects above it and must be destroyed
  // before them. The shapes, bodies and joints below it are destroyed even earlier, which is why
  // the destructor first takes them out of the world.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  // Refers to the terrain's vertices and indices without copying them; they stay valid because
  // level() keeps the mesh for the whole process. The tree below refers to this array in turn.
  std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  std::vector<btRigidBody*> soldiers;
  std::vector<Vec3> soldier_home;

  // Bullet objects keep only a plain pointer to their shape, so the shape is stored here for as
  // long as this world lives. The returned pointer stays good when the vector grows, since only
  // the unique_ptr moves.
  template <class S, class... A>
  S* shape(A&&... a) {
    auto s = std::make_unique<S>(std::forward<A>(a)...);
    S* raw = s.get();
    shapes.push_back(std::move(s));
    return raw;
  }
  void add_static(btCollisionShape* s, const btTransform& t, int layer) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s);
    o->setWorldTransform(t);
    // Bullet has no notion of our layers, so the layer number travels in the user index, where
    // RawLayerFilter reads it.
    o->setUserIndex(layer);
    o->setFriction(0.6f);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // A sleeping object is passed over when a step refreshes bounds, given the
    // setForceUpdateAllAabbs(false) in the constructor. Without both, each step would recompute
    // the bounds of 300 boxes that never move.
    o->forceActivationState(ISLAND_SLEEPING);
    // The groups and masks come from the service's own mask_for, so both sides consider the same
    // pairs for collision.
    world.addCollisionObject(o.get(), kStatic, mask_for(kStatic));
    objects.push_back(std::move(o));
  }
  btRigidBody* add_body(btCollisionShape* s, const btTransform& t, float mass, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    // Kinematic bodies keep zero inertia and get zero mass below, whatever mass was passed: Bullet
    // must not move them by forces.
    if (!kinematic) s->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0 : mass, nullptr, s, inertia);
    auto b = std::make_unique<btRigidBody>(ci);
    // Set before the body is added to the world, because adding it computes the bounds it enters
    // the broadphase with.
    b->setWorldTransform(t);
    b->setDamping(0, 0.05f);
    b->setFriction(0.6f);
    btRigidBody* raw = b.get();
    if (kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // These bodies are moved by setting their transform. If one fell asleep, its bounds would no
      // longer be refreshed and collisions would be looked for at its old place.
      b->forceActivationState(DISABLE_DEACTIVATION);
    }
    int g = kinematic ? kKinematic : kDynamic;
    world.addRigidBody(raw, g, mask_for(g));
    objects.push_back(std::move(b));
    return raw;
  }

  // The whole level, or only its boxes (for a field of other soldiers).
  explicit RawWorld(bool whole = true) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Lets Bullet refresh the bounds of active objects only, which is what makes the sleeping
    // static objects cheap.
    world.setForceUpdateAllAabbs(false);
    const Level& l = level();
    for (const auto& b : l.boxes)
      add_static(shape<btBoxShape>(bt(b.size * 0.5f)), btTransform(btQuaternion::getIdentity(), bt(b.pos)), b.layer);
    // RawSoldiers stops here: it needs the boxes, but brings its own soldiers and has no terrain
    // or ragdolls.
    if (!whole) return;
    const MeshData& m = *l.terrain;
    mesh_array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(m.triangles.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(m.triangles.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(m.vertices.size()),
        const_cast<float*>(&m.vertices[0].x), static_cast<int>(sizeof(Vec3)));
    bvh = std::make_unique<btBvhTriangleMeshShape>(mesh_array.get(), true);
    // The tree is built over the unscaled mesh and this wrapper applies the scale, so the shared
    // vertices stay untouched.
    add_static(shape<btScaledBvhTriangleMeshShape>(bvh.get(), bt(l.terrain_scale)),
               btTransform(btQuaternion::getIdentity(), bt(l.terrain_pos)), 0);
    for (Vec3 p : l.soldiers) {
      auto* c = shape<btCompoundShape>();
      // Bullet's capsule height leaves out the round ends: the service's 1.5 becomes 1.5 - 2 * 0.3
      // = 0.9.
      c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.75f, 0)),
                       shape<btCapsuleShape>(0.3f, 0.9f));
      c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.65f, 0)),
                       shape<btSphereShape>(0.14f));
      soldiers.push_back(add_body(c, btTransform(btQuaternion::getIdentity(), bt(p)), 1, true));
      soldier_home.push_back(p);
    }
    for (Vec3 p : l.ragdolls) ragdoll(p);
  }
  void ragdoll(Vec3 root) {
    std::vector<btRigidBody*> made;
    std::vector<Vec3> at;
    for (const BoneDesc& d : kBones) {
      // Adding offsets is enough to get the world position because no bone is rotated at the
      // start.
      Vec3 p = (d.parent < 0 ? root : at[static_cast<size_t>(d.parent)]) + d.local;
      // Takes the two round ends off the full length: the pelvis keeps 0.3 - 0.2 = 0.1. The max
      // keeps a bone shorter than 0.2 from getting a negative height.
      auto* s = shape<btCapsuleShape>(kBoneRadius, std::max(0.f, d.length - 2 * kBoneRadius));
      btRigidBody* b = add_body(s, btTransform(btQuaternion::getIdentity(), bt(p)), 3, false);
      if (d.parent >= 0) {
        btRigidBody* parent = made[static_cast<size_t>(d.parent)];
        // Twist axis along +Y, anchored at the bone's top, as the service does.
        btTransform fa(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, d.length * 0.5f, 0));
        // Expresses the same joint frame in the parent's space, so the joint starts without any
        // error to pull together. For the head the frame is 0.125 above its centre, which is 0.45
        // + 0.125 = 0.575 above the spine's centre.
        btTransform fb = parent->getWorldTransform().inverse() * (b->getWorldTransform() * fa);
        auto j = std::make_unique<btConeTwistConstraint>(*b, *parent, fa, fb);
        // The first two limits are the swing, 40 degrees about each axis; the third is the twist,
        // 20 degrees.
        j->setLimit(40 * kDeg2Rad, 40 * kDeg2Rad, 20 * kDeg2Rad);
        // The second argument turns off collision between the two joined bodies, whose capsules
        // overlap or nearly touch at the joint.
        world.addConstraint(j.get(), true);
        joints.push_back(std::move(j));
      }
      made.push_back(b);
      at.push_back(p);
    }
  }
  // Joints are removed before bodies because a constraint refers to both of its bodies, and
  // everything is removed while it still exists: the world outlives the vectors that own these
  // objects.
  ~RawWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) {
      // upcast gives null for the plain collision objects made by add_static, and these need the
      // other removal call.
      if (btRigidBody* b = btRigidBody::upcast(o.get()))
        world.removeRigidBody(b);
      else
        world.removeCollisionObject(o.get());
    }
  }
};

// Soldiers walk small circles: the same offsets on both sides.
Vec3 walk_offset(size_t soldier, int64_t step) {
  // The soldier's index shifts the phase, so they do not all move in step. At 0.02 radians per
  // step on a circle of radius 2, a soldier covers 0.04 units per 0.02 s step, or 2 units per
  // second, and closes the circle in about 314 steps.
  float a = static_cast<float>(step) * 0.02f + static_cast<float>(soldier);
  return {std::cos(a) * 2, 0, std::sin(a) * 2};
}

// ---------------------------------------------------------------- benchmarks

void Raycast_Service(benchmark::State& st) {
  ServiceWorld s;
  const auto& rays = level().rays;
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    const auto& r = rays[i++ & 1023];
    RaycastHit hit;
    if (s.physics->raycast(r.from, r.dir, 200, ~layer_bit(8), hit)) {
      benchmark::DoNotOptimize(hit.object);
      ++hits;
    }
  }
  // Shows how many rays found something, since a ray that misses does different work from one that
  // hits.
  st.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(st.iterations());
}
BENCHMARK(Raycast_Service);

void Raycast_RawBullet(benchmark::State& st) {
  RawWorld raw;
  // No step runs in this benchmark, so the bounds are brought up to date by hand before the rays
  // use them.
  raw.world.updateAabbs();
  const auto& rays = level().rays;
  size_t i = 0, hits = 0;
  for (auto _ : st) {
    const auto& r = rays[i++ & 1023];
    btVector3 from = bt(r.from), to = bt(r.from + r.dir.normalized() * 200);
    // No layer filter is applied here, so boxes on layer 8 count as hits too and the hit rate may
    // differ from the service's. Raycast_Paired uses the filtered form.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;  // a query meets every group
    raw.world.rayTest(from, to, cb);
    if (cb.hasHit()) {
      benchmark::DoNotOptimize(cb.m_collisionObject);
      ++hits;
    }
  }
  st.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(st.iterations());
}
BENCHMARK(Raycast_RawBullet);

void Step_Service(benchmark::State& st) {
  ServiceWorld s;
  const Level& l = level();
  for (int i = 0; i < 200; ++i) s.physics->fixed_step(s.w, 0.02f);  // ragdolls settle
  int64_t step = 0;
  for (auto _ : st) {
    // The moves come before the step and are part of the timing, so the cost of carrying changed
    // transforms into Bullet is counted.
    for (size_t k = 0; k < s.soldiers.size(); ++k)
      s.soldiers[k]->set_position(l.soldiers[k] + walk_offset(k, step));
    s.physics->fixed_step(s.w, 0.02f);
    ++step;
  }
}
BENCHMARK(Step_Service);

void Step_RawBullet(benchmark::State& st) {
  RawWorld raw;
  // With 0 as the maximum of substeps, Bullet advances exactly once by the given time, with no
  // accumulated remainder or interpolation. One call therefore matches one fixed_step.
  for (int i = 0; i < 200; ++i) raw.world.stepSimulation(0.02f, 0, 0.02f);
  int64_t step = 0;
  for (auto _ : st) {
    for (size_t k = 0; k < raw.soldiers.size(); ++k)
      raw.soldiers[k]->setWorldTransform(btTransform(
          btQuaternion::getIdentity(), bt(raw.soldier_home[k] + walk_offset(k, step))));
    raw.world.stepSimulation(0.02f, 0, 0.02f);
    ++step;
  }
}
BENCHMARK(Step_RawBullet);

// Paired runs: the machine may be busy, so each iteration times the service
// and raw Bullet back to back and the ratio of the sums is reported.
using benchutil::Clock;
using benchutil::since;

// Both worlds settle for the same 200 steps, 4 simulated seconds, and then get the same walk
// offsets. The clock is restarted between the two halves, so neither side's time includes the
// other's.
void Step_Paired(benchmark::State& st) {
  ServiceWorld s;
  RawWorld raw;
  const Level& l = level();
  for (int i = 0; i < 200; ++i) {
    s.physics->fixed_step(s.w, 0.02f);
    raw.world.stepSimulation(0.02f, 0, 0.02f);
  }
  double ours = 0, theirs = 0;
  int64_t step = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    for (size_t k = 0; k < s.soldiers.size(); ++k)
      s.soldiers[k]->set_position(l.soldiers[k] + walk_offset(k, step));
    s.physics->fixed_step(s.w, 0.02f);
    ours += since(t0);
    t0 = Clock::now();
    for (size_t k = 0; k < raw.soldiers.size(); ++k)
      raw.soldiers[k]->setWorldTransform(btTransform(
          btQuaternion::getIdentity(), bt(raw.soldier_home[k] + walk_offset(k, step))));
    raw.world.stepSimulation(0.02f, 0, 0.02f);
    theirs += since(t0);
    ++step;
  }
  double n = static_cast<double>(st.iterations());
  st.counters["service_ns"] = ours / n;
  st.counters["raw_ns"] = theirs / n;
  st.counters["ratio"] = ours / theirs;
}
BENCHMARK(Step_Paired);

// Runs the stages of a service step one by one through impl() to show where the time goes. Each
// stage works on the result of the one before, so the order has to stay: moved transforms go into
// Bullet, Bullet steps, results are written back, and contacts are gathered before their events
// are delivered.
void Step_Sections(benchmark::State& st) {
  ServiceWorld s;
  const Level& l = level();
  for (int i = 0; i < 200; ++i) s.physics->fixed_step(s.w, 0.02f);
  double t[7] = {};
  int64_t step = 0;
  auto& im = s.physics->impl();
  for (auto _ : st) {
    auto t0 = Clock::now();
    for (size_t k = 0; k < s.soldiers.size(); ++k) s.soldiers[k]->set_position(l.soldiers[k] + walk_offset(k, step));
    // Each such line closes one section and starts the clock for the next, so the sections follow
    // each other with almost no untimed gap.
    t[0] += since(t0); t0 = Clock::now();
    im.sync_transforms(false);
    t[1] += since(t0); t0 = Clock::now();
    im.world().stepSimulation(0.02f, 0, 0.02f);
    t[2] += since(t0); t0 = Clock::now();
    im.write_back();
    t[3] += since(t0); t0 = Clock::now();
    im.gather_contacts();
    t[4] += since(t0); t0 = Clock::now();
    im.deliver_events();
    t[5] += since(t0);
    ++step;
  }
  double n = static_cast<double>(st.iterations());
  // In the order of t[0] to t[5]; a stage added above needs its name at the same index here.
  const char* names[] = {"move", "sync", "bullet", "write", "gather", "deliver"};
  for (int i = 0; i < 6; ++i) st.counters[names[i]] = t[i] / n;
}
BENCHMARK(Step_Sections);

// ---------------------------------------------------------------- the game's soldier

// The physics of the game's soldier prefab: its objects with only their
// colliders, bodies and joints (the renderer, sounds and rules left out).
const std::string& soldier_physics_text() {
  // The file is read and stripped on the first call only; later fields reuse the text.
  static const std::string text = [] {
    std::ifstream f(app::default_content_dir() + "/prefabs/soldier_ragdoll.json");
    std::stringstream ss;
    ss << f.rdbuf();
    Json j;
    std::string err;
    // Text that cannot be parsed gives an empty string, which is then cached like a good result.
    if (!parse_json(ss.str(), j, err)) return std::string();
    // A lambda cannot call itself by name, so it receives itself as the first argument to go down
    // through the children.
    auto strip = [](auto& self, Json& o) -> void {
      static const char* keep[] = {"BoxCollider", "CapsuleCollider", "SphereCollider", "Rigidbody",
                                   "CharacterJoint", "HingeJoint", "FixedJoint"};
      if (o.contains("components")) {
        Json kept = Json::array();
        for (Json& c : o["components"])
          for (const char* k : keep)
            if (c.value("type", "") == k) kept.push_back(c);
        // Replaces the whole list with the kept components in their original order. The object
        // itself stays even with none left, so the bone hierarchy and its transforms are intact.
        o["components"] = kept;
      }
      if (o.contains("children"))
        for (Json& c : o["children"]) self(self, c);
    };
    for (Json& o : j["objects"]) strip(strip, o);
    return j.dump();
  }();
  return text;
}

// One bone of a soldier as both sides move it.
struct SoldierBone {
  SceneObject* object;
  int parent;  // index among the soldier's bones, -1 for the pelvis
  // The pose relative to the parent when the soldier was made. Every step applies its swing to
  // this one and not to the last pose, so rotations do not build up.
  btTransform local;
};

struct SoldierField {
  World w;
  Physics* physics;
  std::vector<SceneObject*> roots;
  std::vector<std::vector<SoldierBone>> bones;
  std::vector<Vec3> home;
  SoldierField(int n, bool carry) {
    physics = w.add_system(std::make_unique<Physics>());
    // Chosen before the first soldier exists, so all of them are set up in the same form.
    physics->impl().carry_bones = carry;
    const Level& l = level();
    for (const auto& b : l.boxes) {
      SceneObject* o = w.create_object("box");
      o->set_position(b.pos);
      o->set_layer(b.layer);
      o->add_component<BoxCollider>()->size = b.size;
    }
    PrefabRef pf = w.add_prefab_from_text("bench_soldier", soldier_physics_text());
    for (int i = 0; i < n; ++i) {
      // Rows of 12, 10 units apart, with 9 units between rows: soldier 119 stands at x = -60 + 110
      // = 50, z = -45 + 81 = 36.
      Vec3 p{-60.f + (i % 12) * 10.f, 0, -45.f + (i / 12) * 9.f};
      SceneObject* r = w.instantiate(pf, p, Quat::identity());
      roots.push_back(r);
      home.push_back(p);
      std::vector<Rigidbody*> rbs;
      r->get_components_in_children<Rigidbody>(rbs);
      std::vector<SoldierBone> bs;
      for (Rigidbody* rb : rbs) {
        SceneObject* o = rb->object();
        int parent = -1;
        // Looks only at bones already listed, so a parent has to come before its children. A bone
        // whose direct parent is not among them gets -1 and is later placed relative to the
        // soldier's root.
        for (size_t k = 0; k < bs.size(); ++k)
          if (bs[k].object == o->parent()) parent = static_cast<int>(k);
        bs.push_back({o, parent, btTransform(bt(o->local_rotation()), bt(o->local_position()))});
      }
      bones.push_back(std::move(bs));
    }
    physics->sync_transforms();
  }
};

// The swing of bone k of soldier i at a step: a walk's arms and legs.
Quat swing(size_t i, size_t k, int64_t step) {
  // A full swing takes about 42 steps. Adding i + k shifts the phase, so neighbouring bones and
  // soldiers are at different points of it.
  float a = static_cast<float>(step) * 0.15f + static_cast<float>(i + k);
  return Quat::euler(std::sin(a) * 20.f, 0, 0);
}

void move_soldiers(SoldierField& f, int64_t step) {
  for (size_t i = 0; i < f.roots.size(); ++i) {
    f.roots[i]->set_position(f.home[i] + walk_offset(i, step));
    // Starts at 1 because bone 0, the pelvis, does not swing; it moves along with the root.
    // RawSoldiers::pose makes the same exception, and the two must stay alike for the comparison
    // to hold.
    for (size_t k = 1; k < f.bones[i].size(); ++k) {
      SoldierBone& b = f.bones[i][k];
      b.object->set_local_rotation(from_bt(b.local.getRotation()) * swing(i, k, step));
    }
  }
}

// The same soldiers in plain Bullet: the bones' shapes as one kinematic
// compound per soldier (carried), or one kinematic body per bone.
struct RawSoldiers : RawWorld {
  struct One {
    Vec3 home;
    std::vector<SoldierBone> bones;  // object pointers unused here
    std::vector<btTransform> shape_local;  // collider within its bone
    // Which members are filled depends on the form: compound and body when the bones are carried,
    // bodies when each bone has its own.
    btCompoundShape* compound = nullptr;
    btRigidBody* body = nullptr;
    std::vector<btRigidBody*> bodies;
  };
  std::vector<One> field;
  bool carry;
  // Reads the colliders from the service's field, so that field must be built first. After
  // construction the stored poses are enough and the scene objects are no longer consulted.
  RawSoldiers(const SoldierField& f, bool carry_) : RawWorld(false), carry(carry_) {
    for (size_t i = 0; i < f.roots.size(); ++i) {
      One one;
      one.home = f.home[i];
      one.bones = f.bones[i];
      std::vector<btCollisionShape*> made;
      for (const SoldierBone& b : one.bones) {
        Collider* c = b.object->get_component<Collider>();
        ShapeDesc d = c->shape_desc();
        btCollisionShape* s;
        // Kind 0 is built as a box from full edge lengths, any other kind as a capsule with dims.x
        // as radius and dims.y as full height. A soldier with another sort of collider would need
        // its own case here.
        if (d.kind == 0) s = shape<btBoxShape>(bt(d.dims * 0.5f));
        else s = shape<btCapsuleShape>(d.dims.x, std::max(0.f, d.dims.y - 2 * d.dims.x));
        made.push_back(s);
        one.shape_local.push_back(btTransform(btQuaternion::getIdentity(), bt(d.center)));
      }
      std::vector<btTransform> world = pose(one, 0, i);
      if (carry) {
        one.compound = shape<btCompoundShape>(true, static_cast<int>(made.size()));
        // The body sits at the pelvis, so each shape is placed relative to it: undo the pelvis
        // transform, apply the bone's, then the collider's offset in the bone.
        btTransform inv = world[0].inverse();
        for (size_t k = 0; k < made.size(); ++k)
          one.compound->addChildShape(inv * world[k] * one.shape_local[k], made[k]);
        one.body = add_body(one.compound, world[0], 1, true);
      } else {
        for (size_t k = 0; k < made.size(); ++k)
          one.bodies.push_back(add_body(made[k], world[k] * one.shape_local[k], 1, true));
      }
      field.push_back(std::move(one));
    }
  }
  // Works out each bone's world transform from its parent's, in one pass. This relies on parents
  // having lower indices, as the search in SoldierField gives them. The walk offset enters through
  // the root alone.
  std::vector<btTransform> pose(const One& one, int64_t step, size_t i) const {
    std::vector<btTransform> world(one.bones.size());
    btTransform root(btQuaternion::getIdentity(), bt(one.home + walk_offset(i, step)));
    for (size_t k = 0; k < one.bones.size(); ++k) {
      const SoldierBone& b = one.bones[k];
      btTransform local = b.local;
      if (k > 0) local.setRotation(b.local.getRotation() * bt(swing(i, k, step)));
      world[k] = (b.parent < 0 ? root : world[static_cast<size_t>(b.parent)]) * local;
    }
    return world;
  }
  void move(int64_t step) {
    static std::vector<btTransform> world;
    for (size_t i = 0; i < field.size(); ++i) {
      One& one = field[i];
      world = pose(one, step, i);
      if (carry) {
        btTransform inv = world[0].inverse();
        // The pelvis shape never moves within the compound, so updating starts at 1. The false
        // puts off recomputing the compound's bounds, which is then done once after the loop
        // instead of for every bone.
        for (size_t k = 1; k < world.size(); ++k)
          one.compound->updateChildTransform(static_cast<int>(k), inv * world[k] * one.shape_local[k], false);
        one.compound->recalculateLocalAabb();
        one.body->setWorldTransform(world[0]);
      } else {
        for (size_t k = 0; k < world.size(); ++k)
          one.bodies[k]->setWorldTransform(world[k] * one.shape_local[k]);
      }
    }
  }
};

// Service and raw Bullet with the same N real soldiers, timed back to back.
// The service side's time includes moving the bone objects, which the game
// does anyway when it poses the skeleton; the raw side computes the same
// poses with Bullet's own transforms.
void Soldiers_Paired(benchmark::State& st) {
  bool carry = st.range(0) != 0;
  int n = static_cast<int>(st.range(1));
  SoldierField f(n, carry);
  // Built from the field before anything has moved, so both sides start from the same rest pose.
  RawSoldiers raw(f, carry);
  for (int i = 0; i < 20; ++i) {
    move_soldiers(f, i);
    f.physics->fixed_step(f.w, 0.02f);
    raw.move(i);
    raw.world.stepSimulation(0.02f, 0, 0.02f);
  }
  double ours = 0, theirs = 0;
  // Goes on from the 20 warm-up steps, numbered 0 to 19, so the soldiers do not jump when timing
  // starts.
  int64_t step = 20;
  for (auto _ : st) {
    auto t0 = Clock::now();
    move_soldiers(f, step);
    f.physics->fixed_step(f.w, 0.02f);
    ours += since(t0);
    t0 = Clock::now();
    raw.move(step);
    raw.world.stepSimulation(0.02f, 0, 0.02f);
    theirs += since(t0);
    ++step;
  }
  double iters = static_cast<double>(st.iterations());
  // Taken once after the loop: the body counts describe the state after the last step, not an
  // average.
  PhysicsStats ps = f.physics->stats();
  st.counters["service_us"] = ours / iters / 1000;
  st.counters["raw_us"] = theirs / iters / 1000;
  st.counters["ratio"] = ours / theirs;
  st.counters["bodies"] = ps.bodies;
  st.counters["simulated"] = ps.simulated;
}
// Two forms times four soldier counts give eight runs.
BENCHMARK(Soldiers_Paired)
    ->ArgNames({"carried", "soldiers"})
    ->ArgsProduct({{0, 1}, {10, 30, 60, 120}})
    ->Unit(benchmark::kMicrosecond);

bool raw_filtered_ray(RawWorld& raw, const Level::Ray& r);

void Raycast_Paired(benchmark::State& st) {
  ServiceWorld s;
  RawWorld raw;
  raw.world.updateAabbs();
  const auto& rays = level().rays;
  double ours = 0, theirs = 0;
  size_t i = 0;
  for (auto _ : st) {
    size_t base = i;
    auto t0 = Clock::now();
    // Rays are timed 64 at a time, so that reading the clock adds little to each. Both sides trace
    // the same 64, and 16 iterations go through the whole set of 1,024.
    for (int k = 0; k < 64; ++k) {
      const auto& r = rays[(base + k) & 1023];
      RaycastHit hit;
      if (s.physics->raycast(r.from, r.dir, 200, ~layer_bit(8), hit)) benchmark::DoNotOptimize(hit.object);
    }
    ours += since(t0);
    t0 = Clock::now();
    for (int k = 0; k < 64; ++k) benchmark::DoNotOptimize(raw_filtered_ray(raw, rays[(base + k) & 1023]));
    theirs += since(t0);
    i += 64;
  }
  st.counters["service_ns_per_ray"] = ours / (64.0 * static_cast<double>(st.iterations()));
  st.counters["raw_ns_per_ray"] = theirs / (64.0 * static_cast<double>(st.iterations()));
  st.counters["ratio"] = ours / theirs;
}
BENCHMARK(Raycast_Paired);

// Raw Bullet asked for the same thing: the nearest hit on every layer but 8.
struct RawLayerFilter final : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  // Replaces the base class's group and mask test altogether, so the callback needs no filter
  // group set. Soldiers and ragdolls carry no layer; their user index keeps Bullet's default of
  // -1, so they pass.
  bool needsCollision(btBroadphaseProxy* p) const override {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    return o->getUserIndex() != 8;
  }
};

bool raw_filtered_ray(RawWorld& raw, const Level::Ray& r) {
  btVector3 from = bt(r.from), to = bt(r.from + r.dir.normalized() * 200);
  RawLayerFilter cb(from, to);
  raw.world.rayTest(from, to, cb);
  return cb.hasHit();
}

// Times one filtered ray per iteration, without the clock reads of the paired run; set beside
// Raycast_RawBullet it shows what the layer test costs.
void Raycast_RawBulletLayerFilter(benchmark::State& st) {
  RawWorld raw;
  raw.world.updateAabbs();
  const auto& rays = level().rays;
  size_t i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(raw_filtered_ray(raw, rays[i++ & 1023]));
}
BENCHMARK(Raycast_RawBulletLayerFilter);

}  // namespace

int main(int argc, char** argv) { return benchutil::pinned_main(argc, argv); }
