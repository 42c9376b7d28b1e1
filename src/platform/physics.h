// physics.h - colliders, rigid bodies, triggers and scene queries.
//
// The physics service gives scene objects solid shapes and lets the game ask
// what is where: which object a shot's ray hits first, what lies within a
// blast radius, whether an enemy bullet has entered the player's trigger
// volume, and how a corpse falls once its bones are released. It runs on
// Bullet; game code sees only the types below.
//
// Components (behaviours, settable by name from scene and prefab JSON):
//   BoxCollider / SphereCollider / CapsuleCollider / MeshCollider   shapes
//   Rigidbody            mass, gravity, the kinematic flag, forces
//   CharacterController  the player's capsule, moved by move(); reports speed
//   CharacterJoint / HingeJoint / FixedJoint   bone joints for ragdolls
//
// Which body a collider belongs to: the nearest enabled Rigidbody on its own
// object or an ancestor. Non-trigger colliders of a body form its shape; a
// collider with no body is static (it still follows its object if moved).
// Trigger colliders never push anything; they only report enter/stay/exit.
//
// Each physics step (World::fixed_step) the service
//   1. moves static colliders whose object moved, and kinematic bodies and
//      colliders attached to them to their objects' transforms (a collider
//      with no body that has stayed put for a second is looked at an eighth
//      at a time, so moving it later takes up to eight steps to be seen and
//      resizing it up to 32; things that move belong on a kinematic
//      Rigidbody, and sync_transforms() sees every change at once);
//   2. steps the simulation by the fixed time step;
//   3. writes dynamic bodies' poses back to their objects (parents first);
//   4. delivers on_trigger_* / on_collision_* to every behaviour of both
//      objects (and of the body's object when a child collider was touched).
//
// Queries (raycast, overlap_sphere) see the world as of the last step plus
// colliders added since; call sync_transforms() first when objects were moved
// by hand in this frame and the answer must reflect it. Queries skip trigger
// colliders unless asked (QueryTriggers::collide): the game's aiming rays must
// not stop at trigger volumes.
//
// Layers: every object has a layer 0..31; a layer mask has bit (1 << layer)
// set for each layer a query may hit. "Every layer except 8" is ~layer_bit(8).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/layers.h"
#include "platform/world.h"

namespace eng {

class Rigidbody;
class Physics;
namespace physics_detail {
struct Slot;
struct BodySlot;
struct JointSlot;
struct CharacterSlot;
class Impl;
}  // namespace physics_detail

enum class ForceMode { force = 0, acceleration = 1, impulse = 2, velocity_change = 3 };
enum class QueryTriggers { ignore = 0, collide = 1 };

// ------------------------------------------------------------------ colliders

// What a collider looks like to the simulation; compared every step so that a
// changed field takes effect without a setter call. shape_desc() leaves
// `scale` at one: the service fills in the object's scale.
struct ShapeDesc {
  int kind = 0;  // 0 box, 1 sphere, 2 capsule, 3 mesh
  Vec3 dims{};   // box: size; sphere: (radius); capsule: (radius, height, direction)
  Vec3 center{};
  Vec3 scale = Vec3::one();
  bool is_trigger = false;
  const void* mesh = nullptr;
  bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Behaviour {
 public:
  ~Collider() override;
  // A trigger reports overlaps but never pushes or is pushed.
  bool is_trigger = false;
  // Offset of the shape from the object's origin, in the object's local space.
  Vec3 center{};
  // Static colliders flagged so give the navigation mesh its walkable ground
  // and obstacles (bodies and triggers never do).
  bool navigation_static = true;
  float friction = 0.6f;
  float bounciness = 0.f;

  // The body this collider belongs to, or null for a static collider.
  Rigidbody* attached_rigidbody() const;
  // World-space axis-aligned bounds (empty when the service is absent).
  bool world_bounds(Vec3& min_out, Vec3& max_out) const;
  virtual ShapeDesc shape_desc() const = 0;

  void on_enable() override;
  void on_disable() override;

  static void reflect(ClassBuilder<Collider>& c);

 private:
  friend class physics_detail::Impl;
  physics_detail::Slot* slot_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();  // full edge lengths before the object's scale
  ShapeDesc shape_desc() const override;
  static void reflect(ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  ShapeDesc shape_desc() const override;
  static void reflect(ClassBuilder<SphereCollider>& c);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, including both caps
  int direction = 1;   // 0 X, 1 Y, 2 Z: the capsule's long axis
  ShapeDesc shape_desc() const override;
  static void reflect(ClassBuilder<CapsuleCollider>& c);
};

// Triangle geometry for a MeshCollider: data/meshes/NAME.json holds
//   {"vertices": [x,y,z, x,y,z, ...], "triangles": [i,j,k, ...]}
// or a height grid {"grid": {"cells_x":N, "cells_z":M, "cell_size":S,
//   "heights":[(N+1)*(M+1) numbers, row by row along +X]}} centred on the origin.
struct MeshData {
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<uint32_t> triangles;  // three indices per triangle
};
using MeshRef = std::shared_ptr<const MeshData>;
// Loads (and caches) a mesh file; null with a "PHYSICS:" error line if bad.
MeshRef load_mesh(const std::string& data_dir, std::string_view name);
// A mesh made in code (generated terrain, tests).
MeshRef make_mesh(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> triangles);
// Mesh fields are written as the mesh's name.
bool read_field(const Json& j, MeshRef& v, LoadContext& c);
void write_field(Json& out, const MeshRef& v);

class MeshCollider : public Collider {
 public:
  MeshRef mesh;
  // Convex hull of the vertices instead of the triangles (needed for a
  // mesh that must fall as part of a dynamic body).
  bool convex = false;
  ShapeDesc shape_desc() const override;
  static void reflect(ClassBuilder<MeshCollider>& c);
};

// ------------------------------------------------------------------ bodies

class Rigidbody : public Behaviour {
 public:
  ~Rigidbody() override;
  float mass = 1.f;  // kg; must be above 0 (smaller values are raised to 0.001)
  float drag = 0.f;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  // A kinematic body is moved by its object's transform and pushes dynamic
  // bodies without being pushed. Changing the field takes effect at the next
  // step; set_is_kinematic() is the same thing as an operation for messages.
  bool is_kinematic = false;
  bool freeze_rotation = false;

  void set_is_kinematic(bool k) { is_kinematic = k; }
  void set_use_gravity(bool g) { use_gravity = g; }
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(Vec3 w);
  // Forces act at the next step (ForceMode::force and acceleration over the
  // step, impulse and velocity_change at once). Ignored while kinematic.
  void add_force(Vec3 f, ForceMode mode = ForceMode::force);
  void add_force_at_position(Vec3 f, Vec3 world_point, ForceMode mode = ForceMode::force);
  void add_torque(Vec3 t, ForceMode mode = ForceMode::force);
  // A blast at `center`: bodies within `radius` are pushed away from a point
  // `upwards_modifier` below the centre, with a strength falling linearly from
  // `force` at the centre to 0 at the radius.
  void add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier = 0,
                           ForceMode mode = ForceMode::force);
  bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<Rigidbody>& c);

 private:
  friend class physics_detail::Impl;
  physics_detail::BodySlot* slot_ = nullptr;
};

// The player's capsule. move() slides it along walls and up steps; the speed
// it reports counts every way the object moved during the last physics step
// (move(), scripted transform changes), which is what weapon sway reads.
class CharacterController : public Behaviour {
 public:
  ~CharacterController() override;
  float radius = 0.4f;
  float height = 1.8f;
  Vec3 center{0, 0.9f, 0};
  float step_offset = 0.3f;
  float slope_limit = 45.f;  // degrees

  // Moves by `motion` world units now, blocked by static colliders and bodies.
  void move(Vec3 motion);
  // Moves at `speed` units per second horizontally for this frame, with gravity.
  void simple_move(Vec3 speed);
  Vec3 velocity() const { return velocity_; }
  float speed() const { return velocity_.length(); }
  bool is_grounded() const;

  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<CharacterController>& c);

 private:
  friend class physics_detail::Impl;
  physics_detail::CharacterSlot* slot_ = nullptr;
  Vec3 velocity_{};
  Vec3 last_position_{};
  bool has_last_ = false;
};

// ------------------------------------------------------------------ joints

// A joint links the Rigidbody of its own object to `connected_body` (a bone
// to its parent bone). While both are kinematic the joint does nothing; once
// released the bones swing within the joint's limits.
class Joint : public Behaviour {
 public:
  ~Joint() override;
  Ref<Rigidbody> connected_body;
  Vec3 anchor{};         // in the own object's local space
  Vec3 axis{1, 0, 0};    // twist / hinge axis, local
  bool enable_collision = false;  // between the two joined bodies

  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<Joint>& c);

 protected:
  friend class physics_detail::Impl;
  virtual int joint_kind() const = 0;  // 0 character, 1 hinge, 2 fixed
  physics_detail::JointSlot* slot_ = nullptr;
};

// Cone-twist joint: the usual ragdoll shoulder, hip and neck.
class CharacterJoint : public Joint {
 public:
  float swing1_limit = 40.f;  // degrees
  float swing2_limit = 40.f;
  float twist_limit = 20.f;
  static void reflect(ClassBuilder<CharacterJoint>& c);

 protected:
  int joint_kind() const override { return 0; }
};

// One-axis joint: elbows and knees.
class HingeJoint : public Joint {
 public:
  float min_angle = -90.f;  // degrees
  float max_angle = 0.f;
  static void reflect(ClassBuilder<HingeJoint>& c);

 protected:
  int joint_kind() const override { return 1; }
};

class FixedJoint : public Joint {
 protected:
  int joint_kind() const override { return 2; }
};

// ------------------------------------------------------------------ queries

struct RaycastHit {
  SceneObject* object = nullptr;  // the object carrying the hit collider
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Vec3 point{}, normal{};
  float distance = 0;
};

// Counts of what the service holds, and the touching pairs of the last step.
struct PhysicsStats {
  int bodies = 0, colliders = 0, contacts = 0, triggers = 0;
  // What the simulation itself holds: bodies in it (a kinematic bone carried
  // by the body above it is none) and joints acting.
  int simulated = 0, joints = 0;
};

class Physics : public System {
 public:
  Physics();
  ~Physics() override;

  // First hit along `direction` (need not be normalised) within
  // `max_distance` on the layers of `layer_mask`. False and `out` untouched
  // when nothing is hit.
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
               RaycastHit& out, QueryTriggers triggers = QueryTriggers::ignore);
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& out) {
    return raycast(origin, direction, max_distance, kAllLayers, out);
  }
  // Every hit, nearest first, written into `out` (at most `capacity`).
  // Returns the number written.
  int raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                  RaycastHit* out, int capacity, QueryTriggers triggers = QueryTriggers::ignore);
  bool linecast(Vec3 from, Vec3 to, uint32_t layer_mask, RaycastHit& out,
                QueryTriggers triggers = QueryTriggers::ignore);
  // Colliders touching the sphere, written into `out` (at most `capacity`,
  // each at most once). Returns the number written.
  int overlap_sphere(Vec3 center, float radius, uint32_t layer_mask, Collider** out,
                     int capacity, QueryTriggers triggers = QueryTriggers::collide);
  // add_explosion_force on every dynamic body with a collider within `radius`.
  // Returns the number of bodies pushed.
  int add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier = 0,
                          uint32_t layer_mask = kAllLayers, ForceMode mode = ForceMode::force);

  Vec3 gravity() const;
  void set_gravity(Vec3 g);
  // Brings every collider and kinematic body to its object's transform now.
  void sync_transforms();
  PhysicsStats stats() const;

  // System hooks.
  void fixed_step(World& w, float dt) override;

  physics_detail::Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::Impl> impl_;
};

// The physics service of the object's world, or null when none is installed.
Physics* physics_of(const Behaviour& b);

}  // namespace eng
