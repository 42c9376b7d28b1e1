// physics_components.cpp - the physics components, the service and its installer.
//
// Sections:
//   [service]    Physics: the System the World steps
//   [colliders]  Collider and its shapes, mesh files
//   [bodies]     Rigidbody, CharacterController, joints
//   [register]   reflection and the installer
#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/physics/physics_impl.h"
#include "platform/services.h"

namespace eng {

using physics_detail::bt;
using physics_detail::from_bt;

// ================================================================ [service]

Physics::Physics() : impl_(std::make_unique<physics_detail::Impl>()) {}
// Defaulted here and not in the header because the header only forward-declares Impl, and
// unique_ptr needs the complete type to destroy it.
Physics::~Physics() = default;

bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                      RaycastHit& out, QueryTriggers triggers) {
  return impl_->raycast(origin, direction, max_distance, layer_mask, out,
                        triggers == QueryTriggers::collide);
}

int Physics::raycast_all(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                         RaycastHit* out, int capacity, QueryTriggers triggers) {
  return impl_->raycast_all(origin, direction, max_distance, layer_mask, out, capacity,
                            triggers == QueryTriggers::collide);
}

bool Physics::linecast(Vec3 from, Vec3 to, uint32_t layer_mask, RaycastHit& out,
                       QueryTriggers triggers) {
  // The difference goes in unnormalised, which raycast accepts, and its length becomes the range,
  // so nothing beyond `to` is reported. From (0,0,0) to (0,0,10) the direction is (0,0,10) and the
  // range 10.
  return raycast(from, to - from, (to - from).length(), layer_mask, out, triggers);
}

int Physics::overlap_sphere(Vec3 center, float radius, uint32_t layer_mask, Collider** out,
                            int capacity, QueryTriggers triggers) {
  return impl_->overlap_sphere(center, radius, layer_mask, out, capacity,
                               triggers == QueryTriggers::collide);
}

int Physics::add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier,
                                 uint32_t layer_mask, ForceMode mode) {
  constexpr int kCap = 512;
  // Static storage is reused from call to call, so two calls must not overlap. At most 512
  // colliders are considered per blast.
  static Collider* found[kCap];
  int n = overlap_sphere(center, radius, layer_mask, found, kCap, QueryTriggers::ignore);
  static std::vector<Rigidbody*> pushed;
  pushed.clear();
  for (int i = 0; i < n; ++i) {
    Rigidbody* rb = found[i]->attached_rigidbody();
    // Static colliders have no body and kinematic bodies ignore forces, so neither is pushed or
    // counted.
    if (!rb || rb->is_kinematic) continue;
    // The query returns colliders, and one body may own several. A body with three colliders in
    // the sphere turns up three times but must get the force once.
    if (std::find(pushed.begin(), pushed.end(), rb) != pushed.end()) continue;
    pushed.push_back(rb);
    rb->add_explosion_force(force, center, radius, upwards_modifier, mode);
  }
  return static_cast<int>(pushed.size());
}

Vec3 Physics::gravity() const { return from_bt(impl_->world().getGravity()); }

void Physics::set_gravity(Vec3 g) {
  impl_->world().setGravity(bt(g));
  // Bodies keep the gravity they were given; refresh the ones that use it.
  auto& objs = impl_->world().getCollisionObjectArray();
  // The array holds every kind of collision object; upcast gives null for those that are not rigid
  // bodies. Bodies flagged to ignore world gravity keep their own value.
  for (int i = 0; i < objs.size(); ++i)
    if (btRigidBody* b = btRigidBody::upcast(objs[i]);
        b && !(b->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
      b->setGravity(bt(g));
      // A sleeping body is not integrated, so without waking it the new gravity would not show
      // until something else disturbed it.
      b->activate(true);
    }
}

void Physics::sync_transforms() { impl_->sync_transforms(); }
PhysicsStats Physics::stats() const { return impl_->stats(); }

// The order matters: poses are written back to the objects before events go out, so handlers see
// where things ended up after this step. Contacts are gathered first and delivered last.
void Physics::fixed_step(World&, float dt) {
  impl_->step(dt);
  impl_->write_back();
  impl_->gather_contacts();
  impl_->deliver_events();
}

Physics* physics_of(const Behaviour& b) {
  // The object is tested first, so the world is asked only for a component that sits on an object.
  // Callers must be ready for null.
  return b.object() ? b.world().system<Physics>() : nullptr;
}

// ================================================================ [colliders]

Collider::~Collider() = default;

void Collider::on_enable() {
  if (Physics* p = physics_of(*this)) p->impl().add(this);
}
void Collider::on_disable() {
  // A null slot means the service holds nothing for this collider, for example because it was
  // enabled in a world without physics.
  if (slot_)
    if (Physics* p = physics_of(*this)) p->impl().remove(this);
}

// Climbs from the collider's own object, so a body there wins over one on a parent. A disabled
// body is passed over and the search goes on upwards: with the forearm's body disabled, its
// collider belongs to the upper arm's.
Rigidbody* Collider::attached_rigidbody() const {
  for (SceneObject* o = object(); o; o = o->parent())
    if (Rigidbody* rb = o->get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) return rb;
  return nullptr;
}

bool Collider::world_bounds(Vec3& mn, Vec3& mx) const {
  Physics* p = physics_of(*this);
  if (!p || !slot_) return false;
  // Pending work may be what creates the shape, so the slot and its shape are tested again after
  // the flush. On every false return the output arguments stay untouched.
  p->impl().flush();
  if (!slot_ || !slot_->shape) return false;
  btTransform t;
  if (slot_->object) {
    t = slot_->object->getWorldTransform();
  } else {
    // With no collision object of its own, the pose is worked out from the scene object: the
    // centre is scaled, then rotated, then moved. At position (10,0,0), unrotated, with scale 2
    // and centre (0,1,0), the shape sits at (10,2,0). The scale is not put in the transform
    // because the shape already includes it.
    SceneObject* o = object();
    Quat r = o->rotation();
    t = btTransform(bt(r), bt(o->position() + r * scale(o->lossy_scale(), center)));
  }
  btVector3 a, b;
  // The box encloses the turned shape along the world axes, so it grows with rotation: a unit cube
  // turned 45 degrees about Y is about 1.41 wide in X and Z.
  slot_->shape->getAabb(t, a, b);
  mn = from_bt(a);
  mx = from_bt(b);
  return true;
}

namespace {
// The object's scale is added by the service when it builds the shape.
ShapeDesc base_desc(const Collider& c, int kind) {
  // The service notices changes by comparing descriptors, so any new field that alters a shape
  // must be copied into one, here or in the subclass. Unused members keep their defaults so that
  // they never make two descriptors differ.
  ShapeDesc d;
  d.kind = kind;
  d.center = c.center;
  d.is_trigger = c.is_trigger;
  return d;
}
}  // namespace

ShapeDesc BoxCollider::shape_desc() const {
  ShapeDesc d = base_desc(*this, 0);
  d.dims = size;
  return d;
}
ShapeDesc SphereCollider::shape_desc() const {
  ShapeDesc d = base_desc(*this, 1);
  d.dims = {radius, 0, 0};
  return d;
}
ShapeDesc CapsuleCollider::shape_desc() const {
  ShapeDesc d = base_desc(*this, 2);
  d.dims = {radius, height, static_cast<float>(direction)};
  return d;
}
ShapeDesc MeshCollider::shape_desc() const {
  ShapeDesc d = base_desc(*this, 3);
  // Compared by address, so assigning a different mesh counts as a change even if the name is the
  // same. The pointer does not own the mesh; the collider's MeshRef keeps it alive.
  d.mesh = mesh.get();
  // The convex flag travels in the first dimension, so toggling it also makes the descriptor
  // differ.
  d.dims = {convex ? 1.f : 0.f, 0, 0};
  return d;
}

// ---------------------------------------------------------------- mesh files

namespace {

// Fills `m` from either form of mesh file; "grid" wins if both are present. On failure `err` is
// set and `m` may be half filled, so the caller must discard it.
bool mesh_from_json(const Json& j, MeshData& m, std::string& err) {
  if (j.contains("grid")) {
    const Json& g = j["grid"];
    // Checked conversions: a count beyond int's range, or so large that the
    // vertex indices would overflow, is refused rather than cast.
    int nx = 0, nz = 0;
    float cell = 1.f;
    bool read = g.is_object() && g.contains("cells_x") && json_int(g["cells_x"], nx) &&
                g.contains("cells_z") && json_int(g["cells_z"], nz) &&
                (!g.contains("cell_size") || json_float(g["cell_size"], cell));
    // Writing the test as !(cell > 0) also refuses NaN. At the limit of 8192 by 8192 cells there
    // are 8193 * 8193 = 67125249 vertices, so the int index arithmetic below cannot overflow.
    if (!read || nx <= 0 || nz <= 0 || nx > 8192 || nz > 8192 || !(cell > 0)) {
      err = "grid needs cells_x, cells_z from 1 to 8192 and cell_size above 0";
      return false;
    }
    const Json& h = g.contains("heights") ? g["heights"] : Json::array();
    // Heights belong to cell corners, one more than the cells each way: 2 by 1 cells need 3 * 2 =
    // 6 numbers. A missing or empty list is allowed.
    size_t need = static_cast<size_t>(nx + 1) * static_cast<size_t>(nz + 1);
    if (!h.is_array() || (h.size() != need && !h.empty())) {
      err = "grid heights must hold (cells_x+1)*(cells_z+1) = " + std::to_string(need) + " numbers";
      return false;
    }
    // Half the extent is subtracted to centre the grid: 4 cells of size 2 start at -4 and end at
    // 4.
    float x0 = -0.5f * nx * cell, z0 = -0.5f * nz * cell;
    for (int z = 0; z <= nz; ++z)
      for (int x = 0; x <= nx; ++x) {
        size_t i = static_cast<size_t>(z * (nx + 1) + x);
        // No heights gives flat ground at 0, and an entry that is not a number counts as 0.
        float y = h.empty() || !h[i].is_number() ? 0.f : h[i].get<float>();
        m.vertices.push_back({x0 + x * cell, y, z0 + z * cell});
      }
    for (int z = 0; z < nz; ++z)
      for (int x = 0; x < nx; ++x) {
        // The four corners of a cell: b is one step along X from a, c one row along Z, d both.
        // With cells_x 2, the cell at x 1, z 0 has corners 1, 2, 4, 5 and yields triangles 1,4,2
        // and 2,4,5, which share the edge from b to c.
        uint32_t a = static_cast<uint32_t>(z * (nx + 1) + x), b = a + 1;
        uint32_t c = a + static_cast<uint32_t>(nx + 1), d = c + 1;
        // Wound so that the face normal points up (+Y) in this left-handed frame.
        m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
      }
    return true;
  }
  const Json& v = j.contains("vertices") ? j["vertices"] : Json();
  const Json& t = j.contains("triangles") ? j["triangles"] : Json();
  // A missing key became a null value above, which is not an array and so is refused here. An
  // empty triangle list is refused too.
  if (!v.is_array() || !t.is_array() || v.size() % 3 || t.size() % 3 || t.empty()) {
    err = "expected \"vertices\" (x,y,z triples) and \"triangles\" (index triples), or \"grid\"";
    return false;
  }
  for (size_t i = 0; i < v.size(); i += 3) {
    if (!v[i].is_number() || !v[i + 1].is_number() || !v[i + 2].is_number()) {
      err = "vertices must be numbers";
      return false;
    }
    m.vertices.push_back({v[i].get<float>(), v[i + 1].get<float>(), v[i + 2].get<float>()});
  }
  for (const Json& e : t) {
    // The sign is checked before the unsigned comparison. Vertices must already be loaded, since
    // their number is the upper bound; with no vertices every index is refused.
    if (!e.is_number_integer() || e.get<int64_t>() < 0 ||
        e.get<uint64_t>() >= m.vertices.size()) {
      err = "triangle index out of range";
      return false;
    }
    m.triangles.push_back(e.get<uint32_t>());
  }
  return true;
}

std::unordered_map<std::string, MeshRef>& mesh_cache() {
  // Built on first use, so it is ready even for a call made during static initialisation. It holds
  // shared references, so a cached mesh outlives the colliders using it.
  static std::unordered_map<std::string, MeshRef> c;
  return c;
}

}  // namespace

MeshRef make_mesh(std::string name, std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
  auto m = std::make_shared<MeshData>();
  m->name = std::move(name);
  m->vertices = std::move(vertices);
  m->triangles = std::move(triangles);
  // A bad index is pointed at vertex 0 instead of being removed, which keeps the later indices
  // grouped in the right threes.
  for (uint32_t& i : m->triangles)
    if (i >= m->vertices.size()) i = 0;
  // Drops an incomplete last triangle: 8 indices become 6.
  if (m->triangles.size() % 3) m->triangles.resize(m->triangles.size() / 3 * 3);
  // Replaces any cached mesh of that name, and load_mesh will then return this one without looking
  // for a file. Colliders holding the earlier mesh keep it.
  mesh_cache()[m->name] = m;
  return m;
}

MeshRef load_mesh(const std::string& data_dir, std::string_view name) {
  std::string key(name);
  // The key is the name alone; once a mesh is cached, data_dir plays no part.
  if (auto it = mesh_cache().find(key); it != mesh_cache().end()) return it->second;
  std::string path = data_dir + "/meshes/" + key + ".json";
  std::string text;
  if (!content::read(path, text)) {
    log_error("PHYSICS", "{}: no such mesh file", path);
    return nullptr;
  }
  auto m = std::make_shared<MeshData>();
  m->name = key;
  std::string err;
  Json j;
  bool ok = parse_json(text, j, err);
  try {
    // A failed parse skips the conversion and keeps the parser's message. The conversion can still
    // throw on a value of the wrong type, hence the catch.
    ok = ok && mesh_from_json(j, *m, err);
  } catch (const Json::exception& e) {
    ok = false;
    err = e.what();  // a value of the wrong type
  }
  if (!ok) {
    log_error("PHYSICS", "{}: {}", path, err);
    return nullptr;
  }
  // Cached only after full success, so a failed load is tried, and logged, again at the next
  // request.
  mesh_cache()[key] = m;
  return m;
}

bool read_field(const Json& j, MeshRef& v, LoadContext& c) {
  // Null and an empty name both mean no mesh and count as success.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = nullptr;
    return true;
  }
  if (!j.is_string()) {
    c.error("expected a mesh name (data/meshes/NAME.json)");
    return false;
  }
  // Assigned before the check, so a failed load leaves the field null, whereas a value that is not
  // a string leaves the old mesh in place.
  v = load_mesh(c.data_dir(), j.get<std::string>());
  if (!v) c.error("mesh '" + j.get<std::string>() + "' could not be loaded");
  return v != nullptr;
}
const bool k_meshref_asset = register_asset_field<MeshRef>();

// No mesh is written as null, which read_field accepts. A mesh made in code reads back only if its
// name is in the cache or has a file.
void write_field(Json& out, const MeshRef& v) { out = v ? Json(v->name) : Json(nullptr); }

// ================================================================ [bodies]

Rigidbody::~Rigidbody() = default;

void Rigidbody::on_enable() {
  if (Physics* p = physics_of(*this)) p->impl().add(this);
}
void Rigidbody::on_disable() {
  if (slot_)
    if (Physics* p = physics_of(*this)) p->impl().remove(this);
}

namespace {
// The body with the component's current fields applied, so that a force
// added right after releasing a kinematic body is not lost.
btRigidBody* live_body(physics_detail::BodySlot* s, const Rigidbody& rb) {
  if (!s) return nullptr;
  Physics* p = physics_of(rb);
  if (!p) return nullptr;
  // A component enabled a moment ago may have no body yet; flushing gives the service the chance
  // to make it, and the body is tested again afterwards. Reads such as velocity() come through
  // here too, so they can also bring the simulation up to date.
  if (!s->body) p->impl().flush();
  if (s->body) p->impl().refresh(*s);
  return s->body ? s->body.get() : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = live_body(slot_, *this);
  return b ? from_bt(b->getLinearVelocity()) : Vec3{};
}
void Rigidbody::set_velocity(Vec3 v) {
  if (btRigidBody* b = live_body(slot_, *this)) {
    b->setLinearVelocity(bt(v));
    // Setting a velocity does not wake a Bullet body by itself; asleep, it would stay where it is.
    b->activate(true);
  }
}
Vec3 Rigidbody::angular_velocity() const {
  btRigidBody* b = live_body(slot_, *this);
  return b ? from_bt(b->getAngularVelocity()) : Vec3{};
}
void Rigidbody::set_angular_velocity(Vec3 w) {
  if (btRigidBody* b = live_body(slot_, *this)) {
    b->setAngularVelocity(bt(w));
    b->activate(true);
  }
}

void Rigidbody::add_force(Vec3 f, ForceMode mode) {
  add_force_at_position(f, object()->position(), mode);
}

void Rigidbody::add_force_at_position(Vec3 f, Vec3 point, ForceMode mode) {
  if (is_kinematic) return;
  btRigidBody* b = live_body(slot_, *this);
  // The field was tested above; this tests the state the simulation actually holds for the body.
  if (!b || b->isStaticOrKinematicObject()) return;
  float m = std::max(0.001f, mass);
  // Bullet wants the point relative to the centre of mass. Any offset across the force also turns
  // the body, including when add_force passes the object's origin and the centre of mass lies
  // elsewhere.
  btVector3 rel = bt(point) - b->getCenterOfMassPosition();
  // Forces add up until the next step, while impulses change the velocity at once. The two modes
  // that ignore mass multiply by it first so that Bullet's division cancels out: at mass 5, a
  // velocity_change of 3 becomes an impulse of 15 and adds 3 units per second.
  switch (mode) {
    case ForceMode::force: b->applyForce(bt(f), rel); break;
    case ForceMode::acceleration: b->applyForce(bt(f * m), rel); break;
    case ForceMode::impulse: b->applyImpulse(bt(f), rel); break;
    case ForceMode::velocity_change: b->applyImpulse(bt(f * m), rel); break;
  }
  b->activate(true);
}

void Rigidbody::add_torque(Vec3 t, ForceMode mode) {
  if (is_kinematic) return;
  btRigidBody* b = live_body(slot_, *this);
  if (!b || b->isStaticOrKinematicObject()) return;
  if (mode == ForceMode::force || mode == ForceMode::acceleration)
    b->applyTorque(bt(t));
  else
    b->applyTorqueImpulse(bt(t));
  b->activate(true);
}

void Rigidbody::add_explosion_force(float force, Vec3 center, float radius, float upwards,
                                    ForceMode mode) {
  Vec3 p = object()->position();
  float dist = distance(p, center);
  // Distance is measured to the object's origin, not to its nearest surface. A radius of 0 or less
  // means no limit and no falloff.
  if (radius > 0 && dist > radius) return;
  // With force 600 and radius 8, a body 2 units away gets 0.75 of it, 450.
  float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
  // Only the direction uses the lowered point; the falloff keeps the real centre. For a blast at
  // the origin with upwards 4, a body at (3,0,0) is pushed along (0.6,0.8,0).
  Vec3 dir = (p - (center - Vec3::up() * upwards)).normalized();
  // A unit vector has squared length 1, so a value below one half means there was no usable
  // direction: the body sits on the blast point and goes straight up.
  if (dir.sqr_length() < 0.5f) dir = Vec3::up();
  add_force(dir * (force * falloff), mode);
}

bool Rigidbody::is_sleeping() const {
  btRigidBody* b = live_body(slot_, *this);
  // A kinematic body never counts as asleep, nor does a component without a body.
  return b && !b->isKinematicObject() && !b->isActive();
}
void Rigidbody::wake_up() {
  if (btRigidBody* b = live_body(slot_, *this)) b->activate(true);
}

CharacterController::~CharacterController() = default;

void CharacterController::on_enable() {
  // Forgets the position from before it was disabled, so that being re-enabled elsewhere is not
  // taken for a burst of speed.
  has_last_ = false;
  velocity_ = {};
  if (Physics* p = physics_of(*this)) p->impl().add(this);
}
void CharacterController::on_disable() {
  if (slot_)
    if (Physics* p = physics_of(*this)) p->impl().remove(this);
}

void CharacterController::move(Vec3 motion) {
  Physics* p = physics_of(*this);
  if (!p || !slot_) {
    // Without a physics slot the object is simply shifted, with nothing to block it.
    object()->set_position(object()->position() + motion);
    return;
  }
  p->impl().move_character(*slot_, motion);
}

void CharacterController::simple_move(Vec3 speed) {
  // Scaled by the frame's time, so call it once per frame. The Y part of `speed` is dropped:
  // (2,9,0) over 0.02 s asks for a motion of (0.04,0,0).
  float dt = world().time().delta_time;
  move({speed.x * dt, 0, speed.z * dt});
}

bool CharacterController::is_grounded() const { return slot_ && slot_->kcc->onGround(); }

Joint::~Joint() = default;
void Joint::on_enable() {
  if (Physics* p = physics_of(*this)) p->impl().add(this);
}
void Joint::on_disable() {
  if (slot_)
    if (Physics* p = physics_of(*this)) p->impl().remove(this);
}

// ================================================================ [register]

void Collider::reflect(ClassBuilder<Collider>& c) {
  // These strings are the keys scene and prefab files use, so renaming one breaks existing data
  // even though the code still compiles.
  c.field("is_trigger", &Collider::is_trigger)
      .field("center", &Collider::center)
      .field("navigation_static", &Collider::navigation_static)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness);
}
void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) { c.field("size", &BoxCollider::size); }
void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
  c.field("radius", &SphereCollider::radius);
}
void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
  c.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}
void MeshCollider::reflect(ClassBuilder<MeshCollider>& c) {
  c.field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}
void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
  // Fields are set from data, while the operations at the end can be called by name, which is how
  // a message can release a kinematic body.
  c.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angular_drag", &Rigidbody::angular_drag)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("is_kinematic", &Rigidbody::is_kinematic)
      .field("freeze_rotation", &Rigidbody::freeze_rotation)
      .op("set_is_kinematic", &Rigidbody::set_is_kinematic)
      .op("set_use_gravity", &Rigidbody::set_use_gravity)
      .op("wake_up", &Rigidbody::wake_up);
}
void CharacterController::reflect(ClassBuilder<CharacterController>& c) {
  c.field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("center", &CharacterController::center)
      .field("step_offset", &CharacterController::step_offset)
      .field("slope_limit", &CharacterController::slope_limit);
}
void Joint::reflect(ClassBuilder<Joint>& c) {
  c.field("connected_body", &Joint::connected_body)
      .field("anchor", &Joint::anchor)
      .field("axis", &Joint::axis)
      .field("enable_collision", &Joint::enable_collision);
}
void CharacterJoint::reflect(ClassBuilder<CharacterJoint>& c) {
  c.field("swing1_limit", &CharacterJoint::swing1_limit)
      .field("swing2_limit", &CharacterJoint::swing2_limit)
      .field("twist_limit", &CharacterJoint::twist_limit);
}
void HingeJoint::reflect(ClassBuilder<HingeJoint>& c) {
  c.field("min_angle", &HingeJoint::min_angle).field("max_angle", &HingeJoint::max_angle);
}

ENG_REGISTER(Collider);
ENG_REGISTER_BASE(BoxCollider, Collider);
ENG_REGISTER_BASE(SphereCollider, Collider);
ENG_REGISTER_BASE(CapsuleCollider, Collider);
ENG_REGISTER_BASE(MeshCollider, Collider);
ENG_REGISTER(Rigidbody);
ENG_REGISTER(CharacterController);
ENG_REGISTER(Joint);
ENG_REGISTER_BASE(CharacterJoint, Joint);
ENG_REGISTER_BASE(HingeJoint, Joint);
ENG_REGISTER_BASE(FixedJoint, Joint);

namespace {
// A namespace-scope object, so the installer exists before main runs. Each call of its function
// gives the world it receives a Physics of its own, which the world then owns.
ServiceInstaller physics_installer{"physics", 10, [](World& w, const ServiceOptions&) {
                                     w.add_system(std::make_unique<Physics>());
                                   }};
}  // namespace

}  // namespace eng
