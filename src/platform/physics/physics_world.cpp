// physics_world.cpp - the Bullet world behind the physics service.
//
// Sections:
//   [setup]     world creation, group masks
//   [register]  components joining and leaving
//   [build]     shapes, standalone objects, bodies, joints (flush)
//   [sync]      transforms in before the step, poses out after it
//   [contacts]  pairs, enter/stay/exit and their delivery
#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "platform/library_time.h"
#include "platform/log.h"
#include "platform/physics/physics_impl.h"

namespace eng::physics_detail {

// ================================================================ [setup]

int mask_for(int group) {
  switch (group) {
    case kStatic: return kMovingTrigger | kDynamic | kCharacter;
    case kStaticTrigger: return kKinematic | kMovingTrigger | kDynamic | kCharacter;
    case kKinematic: return kStaticTrigger | kMovingTrigger | kDynamic | kCharacter;
    case kMovingTrigger: return kStatic | kStaticTrigger | kKinematic | kMovingTrigger | kDynamic | kCharacter;
    case kDynamic: return kStatic | kStaticTrigger | kKinematic | kMovingTrigger | kDynamic | kCharacter;
    case kCharacter: return kStatic | kStaticTrigger | kKinematic | kMovingTrigger | kDynamic;
    default: return 0;
  }
}

Behaviour* BodySlot::resolve(int child) const {
  if (parts.empty()) return rb;
  if (child < 0 || child >= static_cast<int>(parts.size())) return parts.front()->collider;
  return parts[static_cast<size_t>(child)]->collider;
}

Impl::Impl() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Static colliders get their bounds refreshed only when they move.
  world_->setForceUpdateAllAabbs(false);
  ghost_cb_ = std::make_unique<btGhostPairCallback>();
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghost_cb_.get());
  pairs_.reserve(256);
  prev_pairs_.reserve(256);
  events_.reserve(256);
}


Impl::~Impl() { clear_all(); }

void Impl::clear_all() {
  for (JointSlot* j : joints_) {
    drop_joint(*j);
    if (j->joint) j->joint->slot_ = nullptr;
    delete j;
  }
  joints_.clear();
  for (CharacterSlot* c : characters_) {
    if (c->ghost) world_->removeCollisionObject(c->ghost.get());
    if (c->cc) c->cc->slot_ = nullptr;
    delete c;
  }
  characters_.clear();
  for (Slot* s : slots_) {
    if (s->object) world_->removeCollisionObject(s->object.get());
    if (s->collider) s->collider->slot_ = nullptr;
    delete s;
  }
  slots_.clear();
  active_.clear();
  settled_.clear();
  for (BodySlot* b : bodies_) {
    remove_body_from_world(*b);
    if (b->rb) b->rb->slot_ = nullptr;
    delete b;
  }
  bodies_.clear();
  for (Slot* s : spare_slots_) delete s;
  spare_slots_.clear();
  for (JointSlot* j : spare_joints_) delete j;
  spare_joints_.clear();
  for (BodySlot* b : spare_bodies_) delete b;
  spare_bodies_.clear();
  dirty_slots_.clear();
  dirty_bodies_.clear();
  write_order_.clear();
  pairs_.clear();
  prev_pairs_.clear();
}

void Impl::set_group(btCollisionObject* o, int group, bool body) {
  if (o->getBroadphaseHandle()) {
    if (body)
      world_->removeRigidBody(static_cast<btRigidBody*>(o));
    else
      world_->removeCollisionObject(o);
  }
  if (body)
    world_->addRigidBody(static_cast<btRigidBody*>(o), group, mask_for(group));
  else
    world_->addCollisionObject(o, group, mask_for(group));
}

PhysicsStats Impl::stats() const {
  PhysicsStats s;
  s.bodies = static_cast<int>(bodies_.size());
  s.colliders = static_cast<int>(slots_.size());
  for (const PairRecord& p : prev_pairs_) (p.trigger ? s.triggers : s.contacts)++;
  for (const BodySlot* b : bodies_) s.simulated += b->in_world;
  s.joints = world_->getNumConstraints();
  return s;
}

// ================================================================ [register]

Slot* Impl::new_slot() {
  if (spare_slots_.empty()) return new Slot();
  Slot* s = spare_slots_.back();
  spare_slots_.pop_back();
  return s;
}

BodySlot* Impl::new_body_slot() {
  if (spare_bodies_.empty()) {
    // Room for a ragdoll's parts from the start: a reused slot never grows.
    auto* b = new BodySlot();
    b->parts.reserve(16);
    return b;
  }
  BodySlot* b = spare_bodies_.back();
  spare_bodies_.pop_back();
  return b;
}

// A slot set back to a new one's state in its own memory (its list keeps its room).
void Impl::spare(Slot* s) {
  s->~Slot();
  new (s) Slot();
  spare_slots_.push_back(s);
}

void Impl::spare(BodySlot* b) {
  std::vector<Slot*> parts = std::move(b->parts);
  parts.clear();
  b->~BodySlot();
  new (b) BodySlot();
  b->parts = std::move(parts);
  spare_bodies_.push_back(b);
}

void Impl::add(Collider* c) {
  auto* s = new_slot();
  s->collider = c;
  s->obj = c->object();
  s->id = next_id_++;
  c->slot_ = s;
  slots_.push_back(s);
  active_.push_back(s);
  s->queued = true;
  dirty_slots_.push_back(s);
}

void Impl::remove(Collider* c) {
  Slot* s = c->slot_;
  if (!s) return;
  detach_slot(*s);
  c->slot_ = nullptr;
  slots_.erase(std::find(slots_.begin(), slots_.end(), s));
  auto& list = s->settled ? settled_ : active_;
  list.erase(std::find(list.begin(), list.end(), s));
  dirty_slots_.erase(std::remove(dirty_slots_.begin(), dirty_slots_.end(), s), dirty_slots_.end());
  spare(s);
}

void Impl::add(Rigidbody* rb) {
  auto* b = new_body_slot();
  b->rb = rb;
  b->obj = rb->object();
  rb->slot_ = b;
  bodies_.push_back(b);
  b->queued = true;
  dirty_bodies_.push_back(b);
  order_dirty_ = true;
  mark_subtree(rb->object());
}

void Impl::remove(Rigidbody* rb) {
  BodySlot* b = rb->slot_;
  if (!b) return;
  drop_joints_of(*b);
  for (BodySlot* o : bodies_)
    if (o->carrier == b || o->ancestor == b) {
      // Carried by the body that goes: each is built on its own again.
      o->carrier = o->ancestor = nullptr;
      o->shape_dirty = true;
      if (!o->queued) {
        o->queued = true;
        dirty_bodies_.push_back(o);
      }
    }
  for (Slot* s : slots_)
    if (s->owner == b || s->host == b) {
      detach_slot(*s);
      if (!s->queued) {
        s->queued = true;
        dirty_slots_.push_back(s);
      }
    }
  remove_body_from_world(*b);
  rb->slot_ = nullptr;
  bodies_.erase(std::find(bodies_.begin(), bodies_.end(), b));
  dirty_bodies_.erase(std::remove(dirty_bodies_.begin(), dirty_bodies_.end(), b),
                      dirty_bodies_.end());
  order_dirty_ = true;
  joints_dirty_ = true;
  spare(b);
}

// Colliders below a body that appeared or vanished may change owner.
void Impl::mark_subtree(SceneObject* root) {
  std::vector<Collider*>& found = found_;
  found.clear();
  root->get_components_in_children<Collider>(found, true);
  for (Collider* c : found)
    if (Slot* s = c->slot_; s && !s->queued) {
      s->queued = true;
      dirty_slots_.push_back(s);
    }
}

void Impl::add(Joint* j) {
  JointSlot* s = nullptr;
  if (spare_joints_.empty()) {
    s = new JointSlot();
  } else {
    s = spare_joints_.back();
    spare_joints_.pop_back();
  }
  s->joint = j;
  j->slot_ = s;
  joints_.push_back(s);
  joints_dirty_ = true;
}

void Impl::remove(Joint* j) {
  JointSlot* s = j->slot_;
  if (!s) return;
  drop_joint(*s);
  j->slot_ = nullptr;
  joints_.erase(std::find(joints_.begin(), joints_.end(), s));
  s->~JointSlot();
  new (s) JointSlot();
  spare_joints_.push_back(s);
}

void Impl::add(CharacterController* cc) {
  auto* c = new CharacterSlot();
  c->cc = cc;
  cc->slot_ = c;
  SceneObject* o = cc->object();
  float r = std::max(0.01f, cc->radius);
  float h = std::max(0.f, cc->height - 2 * r);
  c->shape = std::make_unique<btCapsuleShape>(r, h);
  c->ghost = std::make_unique<btPairCachingGhostObject>();
  c->ghost->setCollisionShape(c->shape.get());
  c->ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
  c->ghost->forceActivationState(DISABLE_DEACTIVATION);
  c->ghost->setUserPointer(static_cast<Part*>(c));
  c->ghost->setUserIndex(o->layer());
  c->kcc = std::make_unique<btKinematicCharacterController>(
      c->ghost.get(), c->shape.get(), std::max(0.f, cc->step_offset), btVector3(0, 1, 0));
  // The controller turns its ghost as it changes its up axis from the default;
  // our capsule already stands along +Y, so the ghost is placed afterwards.
  btTransform t;
  t.setIdentity();
  t.setOrigin(bt(o->position() + cc->center));
  c->ghost->setWorldTransform(t);
  c->kcc->setGravity(btVector3(0, 0, 0));
  c->kcc->setMaxSlope(cc->slope_limit * kDeg2Rad);
  c->kcc->setUseGhostSweepTest(false);
  world_->addCollisionObject(c->ghost.get(), kCharacter, mask_for(kCharacter));
  c->written_pos = o->position();
  characters_.push_back(c);
}

void Impl::remove(CharacterController* cc) {
  CharacterSlot* c = cc->slot_;
  if (!c) return;
  world_->removeCollisionObject(c->ghost.get());
  cc->slot_ = nullptr;
  characters_.erase(std::find(characters_.begin(), characters_.end(), c));
  delete c;
}

// ================================================================ [build]

namespace {

struct MeshShapes {
  MeshRef keep;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// Triangle hierarchies are built once per mesh and shared by every collider.
btBvhTriangleMeshShape* bvh_for(const MeshData* m) {
  static std::unordered_map<const MeshData*, std::unique_ptr<MeshShapes>> cache;
  auto& e = cache[m];
  if (!e) {
    e = std::make_unique<MeshShapes>();
    e->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(m->triangles.size() / 3),
        reinterpret_cast<int*>(const_cast<uint32_t*>(m->triangles.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(m->vertices.size()),
        const_cast<float*>(&m->vertices[0].x), static_cast<int>(sizeof(Vec3)));
    e->bvh = std::make_unique<btBvhTriangleMeshShape>(e->array.get(), true);
  }
  return e->bvh.get();
}

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

btTransform collider_world(const Collider& c, Vec3 scale) {
  SceneObject* o = c.object();
  Quat r = o->rotation();
  btTransform t(bt(r), bt(o->position() + r * eng::scale(scale, c.center)));
  return t;
}

bool near(Vec3 a, Vec3 b, float eps = 1e-5f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
// A root object's world pose is its local pose: reading that skips the
// world-matrix work a moved object would otherwise do at once. (The stored
// transform_version stays valid: a root's pose changes only through itself.)
inline Vec3 pose_position(const SceneObject& o) { return o.parent() ? o.position() : o.local_position(); }
inline Quat pose_rotation(const SceneObject& o) { return o.parent() ? o.rotation() : o.local_rotation(); }

bool near(Quat a, Quat b, float eps = 1e-6f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
         std::fabs(a.z - b.z) <= eps && std::fabs(a.w - b.w) <= eps;
}

}  // namespace

// Makes the shape for a collider's current description.
static void make_shape(Slot& s) {
  const ShapeDesc& d = s.desc;
  Vec3 sc = abs3(d.scale);
  s.inner.reset();
  switch (d.kind) {
    case 0: {
      Vec3 h = eng::scale(abs3(d.dims), sc) * 0.5f;
      s.shape = std::make_unique<btBoxShape>(bt(h));
      break;
    }
    case 1:
      s.shape = std::make_unique<btSphereShape>(std::fabs(d.dims.x) * std::max({sc.x, sc.y, sc.z}));
      break;
    case 2: {
      int axis = std::clamp(static_cast<int>(d.dims.z), 0, 2);
      float along = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
      float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z)
                                                                  : std::max(sc.x, sc.y);
      float r = std::max(0.001f, std::fabs(d.dims.x) * across);
      float h = std::max(0.f, std::fabs(d.dims.y) * along - 2 * r);
      if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else s.shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    default: {
      auto* m = static_cast<const MeshData*>(d.mesh);
      if (!m || m->triangles.empty() || m->vertices.empty()) {
        s.shape.reset();
        break;
      }
      if (static_cast<const MeshCollider*>(s.collider)->convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 v : m->vertices) hull->addPoint(bt(eng::scale(v, d.scale)), false);
        hull->recalcLocalAabb();
        s.shape = std::move(hull);
      } else {
        s.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh_for(m), bt(d.scale));
      }
      break;
    }
  }
  if (s.shape) s.shape->setUserPointer(&s);
}

BodySlot* Impl::owner_of(Collider* c) const {
  for (SceneObject* o = c->object(); o; o = o->parent()) {
    Rigidbody* rb = o->get_component<Rigidbody>();
    if (rb && rb->slot_) return rb->slot_;
  }
  return nullptr;
}

void Impl::detach_slot(Slot& s) {
  if (s.object) {
    world_->removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (BodySlot* h = s.host) {
    auto& parts = h->parts;
    auto it = std::find(parts.begin(), parts.end(), &s);
    if (it != parts.end()) {
      parts.erase(it);
      h->shape_dirty = true;
      if (!h->queued) {
        h->queued = true;
        dirty_bodies_.push_back(h);
      }
    }
  }
  s.owner = nullptr;
  s.host = nullptr;
  s.child_index = -1;
}

void Impl::place_standalone(Slot& s) {
  Collider& c = *s.collider;
  SceneObject* o = c.object();
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  s.object->setUserPointer(static_cast<Part*>(&s));
  s.object->setUserIndex(o->layer());
  s.object->setFriction(c.friction);
  s.object->setRestitution(c.bounciness);
  s.object->setWorldTransform(collider_world(c, s.desc.scale));
  bool attached = s.owner != nullptr;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (s.desc.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.object->setCollisionFlags(flags);
  bool moves = attached || s.moving;
  s.group = s.desc.is_trigger ? (moves ? kMovingTrigger : kStaticTrigger)
                              : (moves ? kKinematic : kStatic);
  // Moving things stay awake so that their pairs are processed.
  s.object->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world_->addCollisionObject(s.object.get(), s.group, mask_for(s.group));
  s.pos = o->position();
  s.rot = o->rotation();
}

void Impl::build_slot(Slot& s) {
  detach_slot(s);
  Collider& c = *s.collider;
  s.desc = c.shape_desc();
  s.desc.scale = c.object()->lossy_scale();
  s.local_scale = c.object()->local_scale();
  s.layer = c.object()->layer();
  s.version = ~0u;
  s.part_pose_known = false;
  make_shape(s);
  if (!s.shape) return;
  BodySlot* owner = owner_of(&c);
  s.owner = owner;
  if (owner && !s.desc.is_trigger) {
    BodySlot* host = owner->carrier ? owner->carrier : owner;
    s.host = host;
    host->parts.push_back(&s);
    host->shape_dirty = true;
    if (!host->queued) {
      host->queued = true;
      dirty_bodies_.push_back(host);
    }
    return;
  }
  place_standalone(s);
}

void Impl::remove_body_from_world(BodySlot& b) {
  if (b.body && b.in_world) world_->removeRigidBody(b.body.get());
  b.in_world = false;
}

void Impl::add_body_to_world(BodySlot& b) {
  b.group = b.kinematic ? kKinematic : kDynamic;
  set_group(b.body.get(), b.group, true);
  b.in_world = true;
  // addRigidBody sets world gravity; a body without gravity keeps none.
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
}

// The body's shape: its one part when that sits at the body's origin,
// otherwise a compound of every part at its pose relative to the body.
void Impl::rebuild_body(BodySlot& b) {
  SceneObject* o = b.rb->object();
  drop_joints_of(b);
  remove_body_from_world(b);
  if (b.carrier) {
    // Its shapes ride on the carrier; the Bullet body (if one was ever made)
    // is kept for the release.
    b.shape_dirty = false;
    joints_dirty_ = true;
    return;
  }
  btTransform body_t(bt(o->rotation()), bt(o->position()));
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  bool single = b.parts.size() == 1 && b.parts[0]->collider->object() == o &&
                near(b.parts[0]->collider->center, Vec3{});
  if (single) {
    shape = b.parts[0]->shape.get();
    b.parts[0]->child_index = 0;
  } else if (!b.parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
    btTransform inv = body_t.inverse();
    for (size_t i = 0; i < b.parts.size(); ++i) {
      Slot* p = b.parts[i];
      b.compound->addChildShape(inv * collider_world(*p->collider, p->desc.scale), p->shape.get());
      p->child_index = static_cast<int>(i);
    }
    shape = b.compound.get();
  } else {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape);
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(static_cast<Part*>(&b));
  } else {
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(body_t);
  b.body->setInterpolationWorldTransform(body_t);
  if (!b.parts.empty()) {
    const Collider& c0 = *b.parts[0]->collider;
    b.body->setFriction(c0.friction);
    b.body->setRestitution(c0.bounciness);
  }
  b.layer = o->layer();
  b.body->setUserIndex(b.layer);
  b.written_pos = o->position();
  b.written_rot = o->rotation();
  b.version = o->transform_version();
  b.shape_dirty = false;
  apply_body_params(b, true);
  add_body_to_world(b);
  joints_dirty_ = true;
}

void Impl::apply_body_params(BodySlot& b, bool force) {
  Rigidbody& rb = *b.rb;
  bool kin_changed = rb.is_kinematic != b.kinematic;
  if (!force && !kin_changed && rb.mass == b.mass && rb.use_gravity == b.gravity &&
      rb.drag == b.drag && rb.angular_drag == b.angular_drag && rb.freeze_rotation == b.freeze)
    return;
  btRigidBody& body = *b.body;
  b.kinematic = rb.is_kinematic;
  b.mass = rb.mass;
  b.gravity = rb.use_gravity;
  b.drag = rb.drag;
  b.angular_drag = rb.angular_drag;
  b.freeze = rb.freeze_rotation;
  float mass = std::max(0.001f, rb.mass);
  if (b.kinematic) {
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    if (inertia.isZero()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    body.setMassProps(mass, inertia);
    if (kin_changed) {
      // Bullet derives a kinematic body's velocity from its last move, which
      // for a teleported bone is huge: a released body starts at rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.updateInertiaTensor();
  body.setDamping(clamp01(rb.drag), clamp01(rb.angular_drag));
  body.setAngularFactor(b.freeze ? 0.f : 1.f);
  int flags = body.getFlags();
  body.setFlags(b.gravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(b.gravity ? world_->getGravity() : btVector3(0, 0, 0));
  if (kin_changed && !force) {
    // The group decides which pairs exist; a released bone must meet the ground.
    b.group = b.kinematic ? kKinematic : kDynamic;
    set_group(&body, b.group, true);
    if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
    order_dirty_ = true;
    b.written_pos = b.rb->object()->position();
    b.written_rot = b.rb->object()->rotation();
    // Colliders attached to the body keep following it either way.
  }
}

void Impl::order_bodies() {
  order_dirty_ = false;
  write_order_.clear();
  for (BodySlot* b : bodies_) {
    int d = 0;
    for (SceneObject* o = b->rb->object()->parent(); o; o = o->parent()) ++d;
    b->depth = d;
    SceneObject* o = b->rb->object();
    Vec3 sc = o->lossy_scale();
    b->unit_scale = near(sc, Vec3::one()) && o->local_scale() == Vec3::one();
    Rigidbody* prb = o->parent() ? o->parent()->get_component<Rigidbody>() : nullptr;
    b->parent_body = prb ? prb->slot_ : nullptr;
    b->ancestor = nullptr;
    for (SceneObject* a = o->parent(); a && !b->ancestor; a = a->parent())
      if (Rigidbody* arb = a->get_component<Rigidbody>(); arb && arb->slot_) b->ancestor = arb->slot_;
    write_order_.push_back(b);
  }
  // Parents first, siblings in their order (a stable sort, without the
  // buffer std::stable_sort takes).
  order_keys_.clear();
  for (size_t i = 0; i < write_order_.size(); ++i) order_keys_.emplace_back(write_order_[i]->depth, i);
  std::sort(order_keys_.begin(), order_keys_.end());
  nested_.assign(write_order_.begin(), write_order_.end());
  for (size_t i = 0; i < order_keys_.size(); ++i) write_order_[i] = nested_[order_keys_[i].second];
  nested_.clear();
  for (BodySlot* b : write_order_)
    if (b->ancestor) nested_.push_back(b);
}

// Works out which bodies ride on a carrier (parents first, so a carrier's
// own carrier is known) and moves the colliders of each body that changed.
void Impl::update_carriers() {
  if (order_dirty_) order_bodies();
  for (BodySlot* b : nested_) {
    BodySlot* a = b->ancestor;
    BodySlot* want = nullptr;
    if (carry_bones && a && b->rb->is_kinematic && a->rb->is_kinematic) want = a->carrier ? a->carrier : a;
    if (want == b->carrier) continue;
    BodySlot* old_host = b->carrier ? b->carrier : b;
    b->carrier = want;
    for (Slot* s : old_host->parts)
      if (s->owner == b && !s->queued) {
        s->queued = true;
        dirty_slots_.push_back(s);
      }
    b->shape_dirty = true;
    if (!b->queued) {
      b->queued = true;
      dirty_bodies_.push_back(b);
    }
  }
}

void Impl::flush() {
  if (order_dirty_) update_carriers();
  // Colliders first: they join their body's part list, then each body whose
  // parts changed rebuilds its shape once. (The lists are swapped with
  // members so that their storage is kept.)
  if (!dirty_slots_.empty()) {
    slot_todo_.swap(dirty_slots_);
    for (Slot* s : slot_todo_) {
      s->queued = false;
      build_slot(*s);
    }
    slot_todo_.clear();
  }
  if (!dirty_bodies_.empty()) {
    body_todo_.swap(dirty_bodies_);
    for (BodySlot* b : body_todo_) {
      b->queued = false;
      if (b->shape_dirty || !b->body) rebuild_body(*b);
    }
    body_todo_.clear();
  }
  if (joints_dirty_) {
    joints_dirty_ = false;
    for (JointSlot* j : joints_)
      if (!j->constraint) build_joint(*j);
  }
}

// ---------------------------------------------------------------- joints

void Impl::drop_joint(JointSlot& j) {
  if (j.constraint) {
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  j.a = j.b = nullptr;
}

void Impl::drop_joints_of(BodySlot& b) {
  for (JointSlot* j : joints_)
    if (j->a == &b || j->b == &b) {
      drop_joint(*j);
      joints_dirty_ = true;
    }
}

void Impl::build_joint(JointSlot& j) {
  Joint& jt = *j.joint;
  Rigidbody* own = jt.object()->get_component<Rigidbody>();
  Rigidbody* other = jt.connected_body.get();
  if (!own || !own->slot_ || !own->slot_->body || !own->slot_->in_world) return;
  BodySlot* a = own->slot_;
  BodySlot* b = other && other->slot_ && other->slot_->body && other->slot_->in_world
                    ? other->slot_
                    : nullptr;
  if (other && !b) return;  // the other bone is not built yet (or is carried)
  // Joint frame: at the anchor, first axis along `axis` (the hinge turns about
  // its frame's Z, so it gets the axis there).
  SceneObject* o = jt.object();
  Vec3 ax = jt.axis.normalized();
  if (ax.sqr_length() < 1e-6f) ax = Vec3::right();
  Vec3 from = jt.joint_kind() == 1 ? Vec3::forward() : Vec3::right();
  Vec3 c = cross(from, ax);
  float d = dot(from, ax);
  Quat align = d < -0.9999f ? Quat::angle_axis(180, Vec3::up())
                            : Quat(c.x, c.y, c.z, 1 + d).normalized();
  btTransform frame_a(bt(align), bt(eng::scale(jt.anchor, o->lossy_scale())));
  btTransform world_a = a->body->getWorldTransform() * frame_a;
  btRigidBody& ra = *a->body;
  btRigidBody& rb_ = b ? *b->body : btTypedConstraint::getFixedBody();
  btTransform frame_b = b ? b->body->getWorldTransform().inverse() * world_a : world_a;
  switch (jt.joint_kind()) {
    case 0: {
      auto* cj = static_cast<CharacterJoint*>(&jt);
      auto ct = std::make_unique<btConeTwistConstraint>(ra, rb_, frame_a, frame_b);
      ct->setLimit(cj->swing1_limit * kDeg2Rad, cj->swing2_limit * kDeg2Rad,
                   cj->twist_limit * kDeg2Rad);
      j.constraint = std::move(ct);
      break;
    }
    case 1: {
      auto* hj = static_cast<HingeJoint*>(&jt);
      auto h = std::make_unique<btHingeConstraint>(ra, rb_, frame_a, frame_b);
      h->setLimit(hj->min_angle * kDeg2Rad, hj->max_angle * kDeg2Rad);
      j.constraint = std::move(h);
      break;
    }
    default:
      j.constraint = std::make_unique<btFixedConstraint>(ra, rb_, frame_a, frame_b);
      break;
  }
  world_->addConstraint(j.constraint.get(), !jt.enable_collision);
  j.a = a;
  j.b = b;
}

// ================================================================ [sync]

namespace {
// Everything but the scale, which is checked only when the transform changed.
bool same_fields(const ShapeDesc& a, const ShapeDesc& b) {
  return a.kind == b.kind && a.dims == b.dims && a.center == b.center &&
         a.is_trigger == b.is_trigger && a.mesh == b.mesh;
}
}  // namespace

bool Impl::sync_slot(Slot& s, bool check_fields) {
  Collider& c = *s.collider;
  SceneObject* o = s.obj;
  if (check_fields && !same_fields(c.shape_desc(), s.desc)) {
    // A changed size, centre or trigger flag: build the shape anew.
    s.queued = true;
    dirty_slots_.push_back(&s);
    return true;
  }
  if (!s.object) {
    // Part of a body's shape: the body places it; only a new scale matters.
    if (o->local_scale() == s.local_scale) return false;
    s.queued = true;
    dirty_slots_.push_back(&s);
    return true;
  }
  bool changed = false;
  if (o->layer() != s.layer) {
    s.layer = o->layer();
    s.object->setUserIndex(s.layer);
    changed = true;
  }
  if (o->transform_version() == s.version) return changed;
  Vec3 p = pose_position(*o);
  Quat r = pose_rotation(*o);
  Vec3 sc = o->lossy_scale();
  s.version = o->transform_version();
  if (!near(sc, s.desc.scale)) {
    s.queued = true;
    dirty_slots_.push_back(&s);
    return true;
  }
  if (near(p, s.pos) && near(r, s.rot)) return changed;
  s.pos = p;
  s.rot = r;
  s.object->setWorldTransform(collider_world(c, s.desc.scale));
  if (!s.owner && !s.moving) {
    // A "static" collider that moves (a bullet without a body, the player's
    // volume) is treated as kinematic from now on so that it meets triggers.
    s.moving = true;
    s.group = s.desc.is_trigger ? kMovingTrigger : kKinematic;
    s.object->forceActivationState(DISABLE_DEACTIVATION);
    set_group(s.object.get(), s.group, false);
  }
  world_->updateSingleAabb(s.object.get());
  return true;
}

// Child colliders of a kinematic body may move within it (animated bones).
void Impl::sync_parts(BodySlot& b) {
  // Parts that kept still for a second are looked at every eighth step.
  constexpr uint16_t kSettleSteps = 50;
  if (b.parts_still >= kSettleSteps && (++b.parts_round & 7)) return;
  bool changed = false;
  SceneObject* o = b.obj;
  bool have_inv = false;
  btTransform inv;
  for (Slot* s : b.parts) {
    SceneObject* po = s->collider->object();
    if (po == o) continue;  // its centre is a field: a change rebuilds the body
    bool direct = po->parent() == o;
    if (direct && s->part_pose_known && po->local_position() == s->part_local_pos &&
        po->local_rotation() == s->part_local_rot)
      continue;
    if (!have_inv) {
      inv = b.body->getWorldTransform().inverse();
      have_inv = true;
    }
    btTransform rel = inv * collider_world(*s->collider, s->desc.scale);
    const btTransform& cur = b.compound->getChildTransform(s->child_index);
    if (!(rel.getOrigin() - cur.getOrigin()).fuzzyZero() ||
        !(rel.getBasis()[0] - cur.getBasis()[0]).fuzzyZero() ||
        !(rel.getBasis()[1] - cur.getBasis()[1]).fuzzyZero()) {
      b.compound->updateChildTransform(s->child_index, rel, false);
      changed = true;
    }
    s->part_pose_known = direct;
    s->part_local_pos = po->local_position();
    s->part_local_rot = po->local_rotation();
  }
  if (changed) {
    // The bounds the broadphase sees must hold the moved parts (an arm
    // raised above the head).
    b.compound->recalculateLocalAabb();
    b.parts_still = 0;
  } else if (b.parts_still < kSettleSteps) {
    ++b.parts_still;
  }
}

void Impl::sync_body(BodySlot& b) {
  apply_body_params(b, false);
  SceneObject* o = b.obj;
  if (b.layer != o->layer()) {
    b.layer = o->layer();
    b.body->setUserIndex(b.layer);
  }
  bool moved = o->transform_version() != b.version;
  if (b.kinematic) {
    if (moved) {
      btTransform t(bt(pose_rotation(*o)), bt(pose_position(*o)));
      b.version = o->transform_version();
      b.body->setWorldTransform(t);
    }
    if (b.compound) sync_parts(b);
    return;
  }
  if (!moved) return;
  Vec3 p = pose_position(*o);
  Quat r = pose_rotation(*o);
  b.version = o->transform_version();
  if (!near(p, b.written_pos, 1e-4f) || !near(r, b.written_rot, 1e-5f)) {
    // Moved by hand: teleport, keeping its velocity.
    btTransform t(bt(r), bt(p));
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->activate(true);
    world_->updateSingleAabb(b.body.get());
    b.written_pos = p;
    b.written_rot = r;
  }
}

void Impl::sync_character(CharacterSlot& c, float dt) {
  SceneObject* o = c.cc->object();
  Vec3 p = o->position();
  CharacterController& cc = *c.cc;
  if (cc.has_last_ && dt > 0) cc.velocity_ = (p - cc.last_position_) / dt;
  cc.last_position_ = p;
  cc.has_last_ = true;
  if (c.ghost->getUserIndex() != o->layer()) c.ghost->setUserIndex(o->layer());
  if (!near(p, c.written_pos)) {
    c.kcc->warp(bt(p + cc.center));
    world_->updateSingleAabb(c.ghost.get());
    c.written_pos = p;
  }
}

// Colliders that have not changed for a second are "settled" and checked an
// eighth at a time: a level's hundreds of still boxes then cost almost
// nothing per step, and a settled collider that is moved after all is seen
// within eight steps, a changed size within 32 (a full sync sees both at once).
void Impl::sync_transforms(bool full) {
  constexpr uint16_t kSettleSteps = 50;
  constexpr size_t kShare = 8;
  update_carriers();
  flush();
  for (size_t i = 0; i < active_.size();) {
    Slot* s = active_[i];
    bool can_settle = !s->moving && (!s->owner || !s->object);
    if (s->queued || sync_slot(*s, true) || !can_settle) {
      s->still = 0;
      ++i;
    } else if (++s->still < kSettleSteps) {
      ++i;
    } else {
      s->settled = true;
      settled_.push_back(s);
      active_[i] = active_.back();
      active_.pop_back();
    }
  }
  size_t n = settled_.size();
  size_t count = full ? n : std::min(n, (n + kShare - 1) / kShare);
  woken_.clear();
  for (size_t k = 0; k < count; ++k) {
    if (++settle_cursor_ >= n) {
      settle_cursor_ = 0;
      ++settle_round_;
    }
    Slot* s = settled_[settle_cursor_];
    // Fields of settled colliders change even more rarely than their places:
    // they are compared on every fourth visit.
    bool fields = full || (settle_round_ & 3) == 0;
    if (!s->queued && !sync_slot(*s, fields)) continue;
    woken_.push_back(s);
  }
  for (Slot* s : woken_) {
    settled_.erase(std::find(settled_.begin(), settled_.end(), s));
    s->settled = false;
    s->still = 0;
    active_.push_back(s);
  }
  for (BodySlot* b : bodies_)
    if (b->body && b->in_world) sync_body(*b);
  flush();  // shapes changed during the walk
}

void Impl::step(float dt) {
  last_dt = dt;
  sync_transforms(false);
  for (CharacterSlot* c : characters_) sync_character(*c, dt);
  library_time::Scope timed;
  world_->stepSimulation(dt, 0, dt);
}

// A bone whose parent bone was just written (or is as we last wrote it) gets
// its local pose from the two world poses: that skips the matrix inverse and
// the world-matrix rebuild a general set_position would do per bone.
bool Impl::parent_pose(const BodySlot& b, const SceneObject& o, Vec3& pp, Quat& pr) const {
  const BodySlot* pb = b.parent_body;
  if (!pb || !pb->unit_scale || pb->kinematic || pb->obj != o.parent()) return false;
  if (pb->version != o.parent()->transform_version()) return false;
  pp = pb->written_pos;
  pr = pb->written_rot;
  return true;
}

void Impl::write_back() {
  for (BodySlot* b : write_order_) {
    if (!b->body || !b->in_world || b->kinematic || !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Vec3 p = from_bt(t.getOrigin());
    Quat r = from_bt(t.getRotation());
    SceneObject* o = b->obj;
    Vec3 pp;
    Quat pr;
    if (!o->parent() || (b->unit_scale && parent_pose(*b, *o, pp, pr))) {
      Quat inv = o->parent() ? pr.inverse() : Quat{};
      o->set_local_position(o->parent() ? inv * (p - pp) : p);
      o->set_local_rotation(o->parent() ? (inv * r).normalized() : r);
      b->written_pos = p;
      b->written_rot = r;
    } else {
      o->set_position_and_rotation(p, r);
      b->written_pos = pose_position(*o);
      b->written_rot = pose_rotation(*o);
    }
    b->version = o->transform_version();
  }
}

void Impl::move_character(CharacterSlot& c, Vec3 motion) {
  flush();
  CharacterController& cc = *c.cc;
  SceneObject* o = cc.object();
  Vec3 p = o->position();
  if (!near(p, c.written_pos)) c.kcc->warp(bt(p + cc.center));
  c.kcc->setWalkDirection(bt(motion));
  c.kcc->preStep(world_.get());
  c.kcc->playerStep(world_.get(), last_dt);
  c.kcc->setWalkDirection(btVector3(0, 0, 0));
  Vec3 np = from_bt(c.ghost->getWorldTransform().getOrigin()) - cc.center;
  o->set_position(np);
  c.written_pos = o->position();
  world_->updateSingleAabb(c.ghost.get());
}

// ================================================================ [contacts]

namespace {
uint64_t key_of(const Behaviour* b) { return b->instance_id(); }
}  // namespace

namespace {
bool engine_physics(const Behaviour* b) {
  static const ClassInfo* kinds[] = {&class_of<Collider>(), &class_of<Rigidbody>(), &class_of<Joint>()};
  for (const ClassInfo* k : kinds)
    if (b->class_info().is_a(k)) return true;
  return false;
}
bool only_physics(const SceneObject& o) {
  for (const Behaviour* b : o.behaviours())
    if (!engine_physics(b)) return false;
  return true;
}
}  // namespace

// Contacts between objects that carry nothing but physics components have
// nobody to tell: such pairs are left out (a behaviour added later sees the
// touch begin within eight steps).
bool Impl::quiet(Slot& s) const {
  // Looked at again every eighth step, and at once the first time.
  if (s.quiet_count != ~0u && ((contact_round_ + s.id) & 7)) return s.quiet;
  const SceneObject& o = *s.obj;
  const auto& bs = o.behaviours();
  uint32_t n = static_cast<uint32_t>(bs.size());
  uint64_t last = n ? bs.back()->instance_id() : 0;
  if (n != s.quiet_count || last != s.quiet_last) {
    s.quiet_count = n;
    s.quiet_last = last;
    const SceneObject* body_obj = s.owner ? s.owner->rb->object() : nullptr;
    s.quiet = only_physics(o) && (!body_obj || body_obj == &o || only_physics(*body_obj));
  }
  return s.quiet;
}

void Impl::gather_contacts() {
  ++contact_round_;
  pairs_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const auto* o0 = static_cast<const btCollisionObject*>(m->getBody0());
    const auto* o1 = static_cast<const btCollisionObject*>(m->getBody1());
    auto* p0 = static_cast<Part*>(o0->getUserPointer());
    auto* p1 = static_cast<Part*>(o1->getUserPointer());
    if (!p0 || !p1) continue;
    bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    bool chars = p0->kind == Part::kCharacterPart || p1->kind == Part::kCharacterPart;
    // The character's own capsule reports only trigger volumes.
    if (chars && !trigger) continue;
    // Only a compound's points can belong to different colliders; for
    // anything else the first touching point stands for the pair.
    bool compound = o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
    // The collider slot a point belongs to (none for a character).
    auto slot_at = [](Part* p, int child) -> Slot* {
      if (p->kind == Part::kColliderPart) return static_cast<Slot*>(p);
      if (p->kind != Part::kBodyPart) return nullptr;
      auto* b = static_cast<BodySlot*>(p);
      if (b->parts.empty()) return nullptr;
      return b->parts[child >= 0 && child < static_cast<int>(b->parts.size()) ? static_cast<size_t>(child) : 0];
    };
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > 0.01f) continue;
      Slot* s0 = slot_at(p0, pt.m_index0);
      Slot* s1 = slot_at(p1, pt.m_index1);
      if (s0 && s1 && quiet(*s0) && quiet(*s1)) continue;
      Behaviour* a = s0 ? s0->collider : p0->resolve(pt.m_index0);
      Behaviour* b = s1 ? s1->collider : p1->resolve(pt.m_index1);
      if (!a || !b || a == b) continue;
      PairRecord r;
      bool swap = key_of(a) > key_of(b);
      r.a = swap ? b : a;
      r.b = swap ? a : b;
      r.trigger = trigger;
      Vec3 nrm = from_bt(pt.m_normalWorldOnB);  // from b toward a
      r.point = from_bt(pt.getPositionWorldOnB());
      r.normal = swap ? -nrm : nrm;
      const btRigidBody* r0 = btRigidBody::upcast(o0);
      const btRigidBody* r1 = btRigidBody::upcast(o1);
      Vec3 v0 = r0 ? from_bt(r0->getLinearVelocity()) : Vec3{};
      Vec3 v1 = r1 ? from_bt(r1->getLinearVelocity()) : Vec3{};
      r.relative_velocity = swap ? v1 - v0 : v0 - v1;
      pairs_.push_back(r);
      if (!compound) break;
    }
  }
  // Pairs are ordered by the parties' handles, which keep their order after a
  // party is destroyed, so last step's list can be merged with this one.
  auto hkey = [](const Ref<Behaviour>& r) {
    Handle h = r.handle();
    return (uint64_t(h.gen) << 32) | h.index;
  };
  auto less = [&](const PairRecord& x, const PairRecord& y) {
    uint64_t xa = hkey(x.a), ya = hkey(y.a);
    return xa != ya ? xa < ya : hkey(x.b) < hkey(y.b);
  };
  auto same = [](const PairRecord& x, const PairRecord& y) { return x.a == y.a && x.b == y.b; };
  std::sort(pairs_.begin(), pairs_.end(), less);
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end(), same), pairs_.end());

  auto cmp = [&](const PairRecord& x, const PairRecord& y) {
    uint64_t xa = hkey(x.a), ya = hkey(y.a);
    if (xa != ya) return xa < ya ? -1 : 1;
    uint64_t xb = hkey(x.b), yb = hkey(y.b);
    if (xb != yb) return xb < yb ? -1 : 1;
    return 0;
  };
  events_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < prev_pairs_.size()) {
    int c = i == pairs_.size() ? 1 : j == prev_pairs_.size() ? -1 : cmp(pairs_[i], prev_pairs_[j]);
    if (c < 0) {
      events_.push_back({0, pairs_[i++]});
    } else if (c > 0) {
      events_.push_back({2, prev_pairs_[j++]});
    } else {
      events_.push_back({1, pairs_[i++]});
      ++j;
    }
  }
  std::swap(pairs_, prev_pairs_);
}

namespace {

void call_hook(Behaviour* target, int kind, bool trigger, const Contact& c) {
  if (trigger) {
    if (kind == 0) target->on_trigger_enter(c);
    else if (kind == 1) target->on_trigger_stay(c);
    else target->on_trigger_exit(c);
  } else {
    if (kind == 0) target->on_collision_enter(c);
    else if (kind == 1) target->on_collision_stay(c);
    else target->on_collision_exit(c);
  }
}

// Every behaviour of the object, and of the body's object when the collider
// is a child part of a body.
Rigidbody* body_of(Behaviour* b);

void deliver_to(Behaviour* self, Behaviour* other, int kind, const PairRecord& r, bool flip) {
  Contact c;
  c.other = other->object();
  c.other_collider = other;
  c.point = r.point;
  c.normal = flip ? -r.normal : r.normal;
  c.relative_velocity = flip ? -r.relative_velocity : r.relative_velocity;
  SceneObject* targets[2] = {self->object(), nullptr};
  if (Rigidbody* rb = body_of(self); rb && rb->object() != self->object()) targets[1] = rb->object();
  // By index: a hook may add behaviours (the list may grow and move), while
  // removals wait for the end of the frame; a hook that deactivates the
  // object ends its share of the event.
  for (SceneObject* o : targets) {
    if (!o) continue;
    for (size_t i = 0; i < o->behaviours().size() && o->active_in_hierarchy(); ++i)
      call_hook(o->behaviours()[i], kind, r.trigger, c);
  }
}

}  // namespace

namespace {
Rigidbody* body_of(Behaviour* b) { return Impl::body_of(b); }
}  // namespace

void Impl::deliver_events() {
  // The list is copied: a hook may add or remove colliders, or step queries.
  std::vector<Event> todo;
  todo.swap(events_);
  for (const Event& e : todo) {
    Behaviour* a = e.rec.a.get();
    Behaviour* b = e.rec.b.get();
    if (!a || !b) continue;  // one side was destroyed: nothing to tell
    deliver_to(a, b, e.kind, e.rec, false);
    if ((a = e.rec.a.get()) && (b = e.rec.b.get())) deliver_to(b, a, e.kind, e.rec, true);
  }
  todo.clear();
  events_.swap(todo);
}

}  // namespace eng::physics_detail
