// physics_queries.cpp - ray casts, sphere overlaps and blasts.
//
// Layer and trigger filtering happens in the callbacks' needsCollision, which
// Bullet asks before it tests a candidate's shape, so filtered objects cost a
// bounds test and nothing more.
#include <algorithm>
#include <cmath>

#include "platform/library_time.h"
#include "platform/physics/physics_impl.h"

namespace eng::physics_detail {

namespace {

// Caps ray length, so an infinite max_distance still gives a finite end point to test.
constexpr float kMaxRay = 1e6f;

// Shared by all three callbacks. The layer picks one bit of the mask: layer 3 needs bit value 8
// set, and the & 31 keeps the shift within 32 bits. With triggers off, objects flagged as having
// no contact response are dropped.
inline bool passes(const btBroadphaseProxy* p, uint32_t layers, bool triggers) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  if (!(layers & (1u << (static_cast<unsigned>(o->getUserIndex()) & 31u)))) return false;
  return triggers || o->hasContactResponse();
}

// Keeps the child index next to the nearest hit, because fill_hit needs it to find which collider
// of a compound was struck. It stays -1 when Bullet supplies no local shape info.
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, uint32_t l, bool t)
      : ClosestRayResultCallback(from, to), layers(l), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return passes(p, layers, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // Called only for hits nearer than the best so far: the last one wins.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }
  uint32_t layers;
  bool triggers;
  int child = -1;
};

}  // namespace

// Sits outside the unnamed namespace because the header forward-declares it for Impl's all_hits_
// member.
struct AllHits final : btCollisionWorld::AllHitsRayResultCallback {
  AllHits(const btVector3& from, const btVector3& to, uint32_t l, bool t)
      : AllHitsRayResultCallback(from, to), layers(l), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return passes(p, layers, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // One push per hit, matching the base class's own pushes, so children[i] describes the same
    // hit as m_hitFractions[i].
    children.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    return AllHitsRayResultCallback::addSingleResult(r, normal_in_world);
  }
  uint32_t layers;
  bool triggers;
  btAlignedObjectArray<int> children;
};

namespace {

struct Overlaps final : btCollisionWorld::ContactResultCallback {
  Overlaps(const btCollisionObject* q, uint32_t l, bool t, Collider** o, int cap)
      : query(q), layers(l), triggers(t), out(o), capacity(cap) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return passes(p, layers, triggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // A positive distance is a gap between the surfaces, so only touching or penetrating points
    // count.
    if (cp.getDistance() > 0) return 0;
    // Bullet may report the probe as either object of the pair, so the other object and its child
    // index are taken from the opposite side.
    bool first_is_query = w0->getCollisionObject() == query;
    const btCollisionObject* other = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
    int child = first_is_query ? i1 : i0;
    auto* part = static_cast<Part*>(other->getUserPointer());
    if (!part) return 0;
    Collider* c = nullptr;
    Rigidbody* rb = nullptr;
    part->describe(child, c, rb);
    // A character's capsule describes itself with a null collider and so is left out of overlaps.
    if (!c) return 0;
    // One collider can yield several contact points, so it is listed only once. The scan covers
    // just the entries already written.
    for (int i = 0; i < count; ++i)
      if (out[i] == c) return 0;
    if (count < capacity) out[count++] = c;
    return 0;
  }
  const btCollisionObject* query;
  uint32_t layers;
  bool triggers;
  Collider** out;
  int capacity;
  int count = 0;
};

bool ray_ends(Vec3 origin, Vec3 dir, float max_distance, btVector3& from, btVector3& to) {
  Vec3 d = dir.normalized();
  // A unit vector has squared length near 1, so anything under 0.5 means there was no usable
  // direction. The negated comparison also rejects a NaN distance.
  if (d.sqr_length() < 0.5f || !(max_distance > 0)) return false;
  float len = std::min(max_distance, kMaxRay);
  from = bt(origin);
  to = bt(origin + d * len);
  return true;
}

}  // namespace

// Defined here because deleting needs the complete AllHits type, which the header lacks.
void AllHitsDelete::operator()(AllHits* a) const { delete a; }

void Impl::fill_hit(const btCollisionObject* o, int child, Vec3 point, Vec3 normal, float distance,
                    RaycastHit& out) const {
  auto* part = static_cast<Part*>(o->getUserPointer());
  Behaviour* b = part ? part->resolve(child) : nullptr;
  out = RaycastHit{};
  out.point = point;
  out.normal = normal.normalized();
  out.distance = distance;
  // A hit with no behaviour leaves out.object unset, which both ray casts treat as no result.
  if (!b) return;
  out.object = b->object();
  part->describe(child, out.collider, out.rigidbody);
}

bool Impl::raycast(Vec3 origin, Vec3 dir, float max_distance, uint32_t mask, RaycastHit& out,
                   bool triggers) {
  btVector3 from, to;
  if (!ray_ends(origin, dir, max_distance, from, to)) return false;
  flush();
  ClosestHit cb(from, to, mask, triggers);
  {
    library_time::Scope timed;
    world_->rayTest(from, to, cb);
  }
  if (!cb.hasHit()) return false;
  // Hit fractions run from 0 to 1 along the clamped ray: with a length of 20, a fraction of 0.25
  // is a distance of 5.
  float len = (to - from).length();
  fill_hit(cb.m_collisionObject, cb.child, from_bt(cb.m_hitPointWorld),
           from_bt(cb.m_hitNormalWorld), cb.m_closestHitFraction * len, out);
  return out.object != nullptr;
}

int Impl::raycast_all(Vec3 origin, Vec3 dir, float max_distance, uint32_t mask, RaycastHit* out,
                      int capacity, bool triggers) {
  btVector3 from, to;
  if (capacity <= 0 || !ray_ends(origin, dir, max_distance, from, to)) return 0;
  flush();
  // One callback and one order list serve every call (resize keeps their
  // storage): a bullet sweeping its path each frame allocates nothing.
  if (!all_hits_) all_hits_.reset(new AllHits(from, to, mask, triggers));
  AllHits& cb = *all_hits_;
  // The kept callback still holds the previous call's ray, filters and hits. Each must be reset,
  // and the arrays emptied together, or old hits would return and indices would stop matching.
  cb.m_rayFromWorld = from;
  cb.m_rayToWorld = to;
  cb.layers = mask;
  cb.triggers = triggers;
  cb.m_closestHitFraction = 1;
  cb.m_collisionObject = nullptr;
  cb.m_collisionObjects.resize(0);
  cb.m_hitNormalWorld.resize(0);
  cb.m_hitPointWorld.resize(0);
  cb.m_hitFractions.resize(0);
  cb.children.resize(0);
  {
    library_time::Scope timed;
    world_->rayTest(from, to, cb);
  }
  int n = cb.m_collisionObjects.size();
  // Sorts indices rather than the parallel hit arrays. Fractions 0.5, 0.2, 0.5 give the order 1,
  // 0, 2.
  ray_order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ray_order_[static_cast<size_t>(i)] = i;
  // Hits at the same distance keep Bullet's order, whatever the standard
  // library's sort does with ties.
  std::sort(ray_order_.begin(), ray_order_.end(), [&](int a, int b) {
    float fa = cb.m_hitFractions[a], fb = cb.m_hitFractions[b];
    return fa != fb ? fa < fb : a < b;
  });
  float len = (to - from).length();
  int written = 0;
  for (int i : ray_order_) {
    // Stopping after the sort keeps the nearest hits when there are more than capacity. Hits
    // without an object take no place.
    if (written == capacity) break;
    RaycastHit h;
    fill_hit(cb.m_collisionObjects[i], cb.children[i], from_bt(cb.m_hitPointWorld[i]),
             from_bt(cb.m_hitNormalWorld[i]), cb.m_hitFractions[i] * len, h);
    if (h.object) out[written++] = h;
  }
  return written;
}

int Impl::overlap_sphere(Vec3 center, float radius, uint32_t mask, Collider** out, int capacity,
                         bool triggers) {
  if (capacity <= 0 || !(radius > 0)) return 0;
  flush();
  btSphereShape sphere(radius);
  // The probe is a local object never added to the world, so it needs its shape and transform set
  // before contactTest can derive its bounds.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform t;
  t.setIdentity();
  t.setOrigin(bt(center));
  probe.setWorldTransform(t);
  Overlaps cb(&probe, mask, triggers, out, capacity);
  {
    library_time::Scope timed;
    world_->contactTest(&probe, cb);
  }
  // Colliders come in the order Bullet reports them, not by distance, and those beyond capacity
  // are dropped without being counted.
  return cb.count;
}

}  // namespace eng::physics_detail
