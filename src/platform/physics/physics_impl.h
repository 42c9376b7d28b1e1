// physics_impl.h - the Bullet side of the physics service (internal).
//
// Every collider, body and character owns one Part: the bookkeeping between a
// behaviour and its Bullet object. Registration (on_enable / on_disable) only
// queues work; flush() builds or rebuilds Bullet objects before the next step
// or query, so the order in which components of a new object wake up does not
// matter.
//
// Broadphase groups say what kind of thing a Bullet object is; the masks below
// keep the pair list to the pairs that can report something (static and
// kinematic solids never touch each other). The object's layer lives in the
// Bullet object's user index, which is what queries filter on.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <memory>
#include <vector>

#include "platform/physics.h"

namespace eng::physics_detail {

// Broadphase groups.
enum Group : int {
  kStatic = 1,         // solid collider with no body, never seen moving
  kStaticTrigger = 2,  // trigger with no body, never seen moving
  kKinematic = 4,      // kinematic body, or a solid that moves by its transform
  kMovingTrigger = 8,  // trigger on a body, or one that moves by its transform
  kDynamic = 16,
  kCharacter = 32,
};
int mask_for(int group);

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodySlot;
struct AllHits;
struct AllHitsDelete {
  void operator()(AllHits* a) const;
};

// Something with a Bullet object of its own. The Bullet object's user pointer
// points here.
struct Part {
  enum Kind { kColliderPart, kBodyPart, kCharacterPart } kind;
  explicit Part(Kind k) : kind(k) {}
  virtual ~Part() = default;
  // The collider-like behaviour that a contact or hit on `child` (compound
  // child index, or -1) belongs to.
  virtual Behaviour* resolve(int child) const = 0;
  // The same as a collider and its body, for query results (null collider
  // for a character's capsule).
  virtual void describe(int child, Collider*& c, Rigidbody*& rb) const = 0;
};

// One collider.
struct Slot final : Part {
  Slot() : Part(kColliderPart) {}
  Behaviour* resolve(int) const override { return collider; }
  void describe(int, Collider*& c, Rigidbody*& rb) const override;
  Collider* collider = nullptr;
  SceneObject* obj = nullptr;  // the collider's object (it never changes)
  ShapeDesc desc;  // what the shape was built from
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;       // wrapped mesh shape (scaled meshes)
  std::unique_ptr<btCollisionObject> object;     // when standalone
  BodySlot* owner = nullptr;                     // body it belongs to (or is attached to)
  // The body whose Bullet shape holds this one: the owner, or the body that
  // carries the owner (see BodySlot::carrier). Null for a standalone object.
  BodySlot* host = nullptr;
  int child_index = -1;                          // in host's compound
  bool moving = false;                           // a bodiless collider seen moving
  bool queued = false;
  Vec3 pos{};
  Quat rot{};
  uint32_t version = ~0u;  // object's transform_version when last synced
  int layer = 0;
  Vec3 local_scale = Vec3::one();
  uint16_t still = 0;    // steps in a row without a change
  bool settled = false;  // in the list checked a share at a time
  // Local pose of a body part's object when its place in the compound was
  // last computed (a direct child of the body's object only moves within
  // the body when its local pose changes).
  Vec3 part_local_pos{};
  Quat part_local_rot{};
  bool part_pose_known = false;
  int group = 0;
  uint32_t id = 0;
  // Whether the object (and the body's object) carries only physics
  // components, which ignore contacts; remembered with what it was worked
  // out from (the behaviour count and the last behaviour's id).
  bool quiet = false;
  uint32_t quiet_count = ~0u;
  uint64_t quiet_last = 0;
};

struct BodySlot final : Part {
  BodySlot() : Part(kBodyPart) {}
  Behaviour* resolve(int child) const override;
  void describe(int child, Collider*& c, Rigidbody*& r) const override;
  Rigidbody* rb = nullptr;
  SceneObject* obj = nullptr;  // the body's object (it never changes)
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<Slot*> parts;  // solid colliders forming the shape (own and carried)
  // A kinematic body inside a kinematic body (a bone of a live soldier) is
  // no Bullet body of its own: its colliders join the shape of the outermost
  // kinematic body above it, the carrier, and its joints wait. Once either
  // stops being kinematic the body is built at its object's pose of that
  // moment and its joints join it (a ragdoll starts from the animated pose).
  BodySlot* carrier = nullptr;
  BodySlot* ancestor = nullptr;  // the nearest body above its object
  bool shape_dirty = true;
  bool queued = false;
  bool in_world = false;
  // Applied values, compared with the component's fields every step.
  bool kinematic = false, gravity = true, freeze = false;
  float mass = 0, drag = -1, angular_drag = -1;
  Vec3 written_pos{};
  Quat written_rot{};
  uint32_t version = ~0u;  // object's transform_version after the last sync or write
  uint16_t parts_still = 0;
  uint8_t parts_round = 0;
  int depth = 0;
  int layer = 0;
  bool unit_scale = false;           // its object's scale (and its parents') is one
  BodySlot* parent_body = nullptr;   // the body on the object's parent, if any
  int group = 0;
  // Forces queued before the body existed.
  Vec3 pending_force{}, pending_impulse{};
};

inline void BodySlot::describe(int child, Collider*& c, Rigidbody*& r) const {
  if (parts.empty()) {
    c = nullptr;
    r = rb;
    return;
  }
  const Slot* s = parts[child >= 0 && child < static_cast<int>(parts.size()) ? size_t(child) : 0];
  c = s->collider;
  r = s->owner ? s->owner->rb : rb;
}

inline void Slot::describe(int, Collider*& c, Rigidbody*& rb) const {
  c = collider;
  rb = owner ? owner->rb : nullptr;
}

struct CharacterSlot final : Part {
  CharacterSlot() : Part(kCharacterPart) {}
  Behaviour* resolve(int) const override { return cc; }
  void describe(int, Collider*& c, Rigidbody*& rb) const override {
    c = nullptr;
    rb = nullptr;
  }
  CharacterController* cc = nullptr;
  std::unique_ptr<btPairCachingGhostObject> ghost;
  std::unique_ptr<btCapsuleShape> shape;
  std::unique_ptr<btKinematicCharacterController> kcc;
  Vec3 written_pos{};
};

struct JointSlot {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodySlot* a = nullptr;
  BodySlot* b = nullptr;
};

// A touching pair seen in one step.
struct PairRecord {
  Ref<Behaviour> a, b;  // a has the smaller handle
  bool trigger = false;
  Vec3 point{}, normal{}, relative_velocity{};
};

class Impl {
 public:
  Impl();
  ~Impl();

  // --- registration (from components)
  void add(Collider* c);
  void remove(Collider* c);
  void add(Rigidbody* rb);
  void remove(Rigidbody* rb);
  void add(CharacterController* cc);
  void remove(CharacterController* cc);
  void add(Joint* j);
  void remove(Joint* j);
  void mark_subtree(SceneObject* root);
  // Applies changed Rigidbody fields now instead of at the next step (a
  // carried body that was just released is built first).
  void refresh(BodySlot& b) {
    if (b.carrier || !b.in_world) {
      update_carriers();
      flush();
    }
    if (b.body && b.in_world) apply_body_params(b, false);
  }

  // --- simulation
  void flush();
  // Brings Bullet up to date with the objects; `full` checks settled colliders too.
  void sync_transforms(bool full = true);
  void step(float dt);
  void write_back();
  void gather_contacts();
  bool quiet(Slot& s) const;
  void deliver_events();
  void clear_all();

  // --- queries (physics_queries.cpp)
  bool raycast(Vec3 origin, Vec3 dir, float max_distance, uint32_t mask, RaycastHit& out,
               bool triggers);
  int raycast_all(Vec3 origin, Vec3 dir, float max_distance, uint32_t mask, RaycastHit* out,
                  int capacity, bool triggers);
  int overlap_sphere(Vec3 center, float radius, uint32_t mask, Collider** out, int capacity,
                     bool triggers);
  void fill_hit(const btCollisionObject* o, int child, Vec3 point, Vec3 normal, float distance,
                RaycastHit& out) const;

  // --- character movement
  void move_character(CharacterSlot& s, Vec3 motion);

  btDiscreteDynamicsWorld& world() { return *world_; }
  // The body a collider-like behaviour belongs to, from its slot.
  static Rigidbody* body_of(Behaviour* b) {
    static const ClassInfo& collider = class_of<Collider>();
    if (!b->class_info().is_a(&collider)) return nullptr;
    auto* c = static_cast<Collider*>(b);
    return c->slot_ && c->slot_->owner ? c->slot_->owner->rb : nullptr;
  }
  PhysicsStats stats() const;
  float last_dt = 0.02f;
  // Off, every body is a Bullet body of its own (benchmarks compare the two).
  bool carry_bones = true;

 private:
  void update_carriers();
  void order_bodies();
  void build_slot(Slot& s);
  void detach_slot(Slot& s);
  void place_standalone(Slot& s);
  void rebuild_body(BodySlot& b);
  void apply_body_params(BodySlot& b, bool force);
  void add_body_to_world(BodySlot& b);
  void remove_body_from_world(BodySlot& b);
  void build_joint(JointSlot& j);
  void drop_joint(JointSlot& j);
  void drop_joints_of(BodySlot& b);
  bool sync_slot(Slot& s, bool check_fields);  // true when something changed
  void sync_body(BodySlot& b);
  void sync_parts(BodySlot& b);
  bool parent_pose(const BodySlot& b, const SceneObject& o, Vec3& pp, Quat& pr) const;
  void sync_character(CharacterSlot& c, float dt);
  BodySlot* owner_of(Collider* c) const;
  void set_group(btCollisionObject* o, int group, bool body);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btGhostPairCallback> ghost_cb_;

  std::vector<Slot*> slots_;
  std::vector<BodySlot*> bodies_;
  std::vector<CharacterSlot*> characters_;
  std::vector<JointSlot*> joints_;
  std::vector<Slot*> active_;   // checked every step
  std::vector<Slot*> settled_;  // checked a share per step
  std::vector<Slot*> woken_;
  size_t settle_cursor_ = 0;
  uint32_t settle_round_ = 0;
  std::vector<Slot*> dirty_slots_;
  std::vector<BodySlot*> dirty_bodies_;
  std::vector<Slot*> slot_todo_;
  std::vector<BodySlot*> body_todo_;
  bool joints_dirty_ = false;
  bool order_dirty_ = true;
  std::vector<BodySlot*> write_order_;  // dynamic bodies, parents first
  std::vector<std::pair<int, size_t>> order_keys_;  // (depth, place) while ordering
  // Slots of removed colliders and bodies, cleared for the next ones: bullets
  // and soldiers come and go all mission long.
  std::vector<Slot*> spare_slots_;
  std::vector<BodySlot*> spare_bodies_;
  std::vector<JointSlot*> spare_joints_;
  std::vector<Collider*> found_;  // mark_subtree's work list
  Slot* new_slot();
  BodySlot* new_body_slot();
  void spare(Slot* s);
  void spare(BodySlot* b);
  std::vector<BodySlot*> nested_;       // bodies with a body above them, parents first

  std::vector<PairRecord> pairs_, prev_pairs_;
  uint32_t contact_round_ = 0;
  struct Event {
    int kind;  // 0 enter, 1 stay, 2 exit
    PairRecord rec;
  };
  std::vector<Event> events_;
  uint32_t next_id_ = 1;
  std::unique_ptr<AllHits, AllHitsDelete> all_hits_;  // raycast_all's callback, kept
  std::vector<int> ray_order_;
};

}  // namespace eng::physics_detail
