// nav_agents.cpp - the Detour crowd, NavMeshAgent and the navigation service.
//
// Sections:
//   [mesh]     installing a mesh, nearest points, paths
//   [agents]   placing agents, destinations, stop/resume, warp, queries
//   [frame]    the per-frame crowd update and writing agents back
//   [service]  Navigation, NavMeshAgent, reflection and the installer
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/files.h"
#include "platform/library_time.h"
#include "platform/log.h"
#include "platform/navigation/nav_impl.h"
#include "platform/services.h"

namespace eng::navigation_detail {

namespace {
// Steers agents with a Detour crowd over one navigation mesh and keeps them in step with their
// scene objects. Each enabled NavMeshAgent gets a slot, whose idx is its number in the crowd or -1
// while it has none; the component's methods pass that slot to Impl. A destination is kept in the
// slot and handed to the crowd once the agent is placed, so it can be set before a mesh exists.
// Each frame post_update rebuilds a dirty mesh, then update takes in moved objects and changed
// settings, steps the crowd, checks for arrival and writes positions back.
constexpr int kMaxAgents = 256;
constexpr float kMaxAgentRadius = 3.f;
// Lower limit for the stopping distance, so that a setting of 0 does not demand an exact hit.
constexpr float kArriveEpsilon = 0.05f;

// Relies on x, y and z lying next to each other in Vec3; the pointer is good only while v lives.
const float* v3(const Vec3& v) { return &v.x; }
Vec3 to_vec(const float* f) { return {f[0], f[1], f[2]}; }
}  // namespace

// ================================================================ [mesh]

Impl::Impl() { agents_.reserve(kMaxAgents); }

Impl::~Impl() {
  for (AgentSlot* s : agents_) {
    // Components may still exist at this point; clearing their link makes later calls take the
    // no-slot branch.
    if (s->agent) s->agent->slot_ = nullptr;
    delete s;
  }
  agents_.clear();
}

void Impl::drop_mesh() {
  // The indices belong to the crowd about to be freed. Crowd and query both point into the mesh,
  // so they go before it; the slots and their targets stay.
  for (AgentSlot* s : agents_) s->idx = -1;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

// Takes over data whether it succeeds or not: the mesh frees it once accepted, and a rejected
// buffer is freed here with dtFree. The caller must not free it.
bool Impl::install(unsigned char* data, int size) {
  drop_mesh();
  mesh_.reset(dtAllocNavMesh());
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    log_error("NAVIGATION", "mesh data was rejected ({} bytes)", size);
    dtFree(data);
    mesh_.reset();
    return false;
  }
  query_.reset(dtAllocNavMeshQuery());
  crowd_.reset(dtAllocCrowd());
  if (!query_ || dtStatusFailed(query_->init(mesh_.get(), 2048)) || !crowd_ ||
      !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_.get())) {
    log_error("NAVIGATION", "could not set up path queries");
    drop_mesh();
    return false;
  }
  // Moderate avoidance quality: enough to keep soldiers apart, cheap for 60.
  dtObstacleAvoidanceParams p;
  // Starts from the crowd's own values in set 0, the set each agent is given in place(), and
  // changes only these four.
  std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof p);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &p);
  for (AgentSlot* s : agents_) {
    // A new mesh gives agents that could not be placed on the last one another try.
    s->placed_failed = false;
    if (place(*s) && s->has_target) s->want_request = true;
  }
  return true;
}

bool Impl::nearest(Vec3 p, Vec3 half, dtPolyRef& ref, Vec3& out) const {
  if (!query_) return false;
  ref = 0;
  float pt[3];
  // Detour can report success with no polygon in the box, so ref is tested too. On failure out is
  // left untouched.
  if (dtStatusFailed(query_->findNearestPoly(v3(p), v3(half), &filter_, &ref, pt)) || !ref)
    return false;
  out = to_vec(pt);
  return true;
}

// Searches a small box first and grows it, so that the nearest surface wins
// over a bigger one farther away.
bool Impl::nearest_widening(Vec3 p, float start, float max_distance, dtPolyRef& ref,
                            Vec3& out) const {
  // Half sizes grow fourfold and are capped at max_distance: from 1 with a limit of 10 the boxes
  // are 1, 4 and 10.
  for (float r = start; r <= max_distance * 2; r *= 4) {
    float e = std::min(r, max_distance);
    if (nearest(p, {e, e, e}, ref, out)) return true;
    if (e >= max_distance) break;
  }
  return false;
}

int Impl::path(Vec3 from, Vec3 to, Vec3* out, int capacity) const {
  if (!query_ || capacity <= 0) return 0;
  dtPolyRef a = 0, b = 0;
  Vec3 pa, pb;
  // The start must be close to the mesh, within 10, while the goal may be up to 1000 away and is
  // pulled in.
  if (!nearest_widening(from, 1, 10, a, pa) || !nearest_widening(to, 1, 1000, b, pb)) return 0;
  constexpr int kMaxPolys = 256;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  query_->findPath(a, b, v3(pa), v3(pb), &filter_, polys, &npolys, kMaxPolys);
  if (npolys == 0) return 0;
  Vec3 end = pb;
  // findPath returns a partial path when the goal is cut off, which shows as a last polygon other
  // than b.
  if (polys[npolys - 1] != b) {
    // Out of reach: end at the closest point of the last polygon reached.
    float c[3];
    query_->closestPointOnPoly(polys[npolys - 1], v3(pb), c, nullptr);
    end = to_vec(c);
  }
  std::vector<float> verts(static_cast<size_t>(capacity) * 3);
  int n = 0;
  // Turns the polygon corridor into corner points and stops at capacity, so a long path is cut
  // short, not written past out.
  query_->findStraightPath(v3(pa), v3(end), polys, npolys, verts.data(), nullptr, nullptr, &n,
                           capacity);
  for (int i = 0; i < n; ++i) out[i] = to_vec(&verts[static_cast<size_t>(i) * 3]);
  return n;
}

// ================================================================ [agents]

void Impl::add(NavMeshAgent* a) {
  // The slot is owned by agents_ and deleted in remove() or the destructor; the component only
  // borrows it.
  auto* s = new AgentSlot();
  s->agent = a;
  a->slot_ = s;
  agents_.push_back(s);
  // An agent with no mesh to stand on asks for one at the next frame.
  if (!mesh_) dirty = true;
  place(*s);
}

void Impl::remove(NavMeshAgent* a) {
  AgentSlot* s = a->slot_;
  if (!s) return;
  // Must precede the delete, so that the crowd gives up its agent while idx is still known.
  unplace(*s);
  a->slot_ = nullptr;
  agents_.erase(std::find(agents_.begin(), agents_.end(), s));
  delete s;
}

bool Impl::place(AgentSlot& s) {
  // Calling this for a placed agent does nothing and returns true. A failed try is remembered, so
  // the search and its log line are not repeated every frame; install() and warp() clear the mark.
  if (!crowd_ || s.idx >= 0 || s.placed_failed) return s.idx >= 0;
  NavMeshAgent& a = *s.agent;
  SceneObject* o = a.object();
  // The object's origin sits base_offset above the ground, so the search starts from its foot.
  Vec3 at = o->position() - Vec3{0, a.base_offset, 0};
  dtPolyRef ref;
  Vec3 on;
  if (!nearest_widening(at, std::max(1.f, a.radius * 2), 10, ref, on)) {
    s.placed_failed = true;
    log_warning("NAVIGATION", "{}: not close enough to the navigation mesh to place an agent",
                o->name());
    return false;
  }
  dtCrowdAgentParams p{};
  // The crowd was set up for radii up to this limit.
  p.radius = std::min(a.radius, kMaxAgentRadius);
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  // Both ranges scale with size: radius 0.5 looks 6 units around for neighbours and 15 along the
  // path.
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  s.idx = crowd_->addAgent(v3(on), &p);
  if (s.idx < 0) {
    s.placed_failed = true;
    log_error("NAVIGATION", "{}: the crowd is full ({} agents)", o->name(), kMaxAgents);
    return false;
  }
  s.speed = a.speed;
  s.accel = a.acceleration;
  s.radius = a.radius;
  s.height = a.height;
  // Stores the object's position, not the mesh point, or update() would see the difference as a
  // move by hand.
  s.written = o->position();
  return true;
}

void Impl::unplace(AgentSlot& s) {
  if (crowd_ && s.idx >= 0) crowd_->removeAgent(s.idx);
  s.idx = -1;
}

// Passes changed component fields on to the crowd. The agent must be placed, as idx is used
// unchecked.
void Impl::sync_params(AgentSlot& s, bool force) {
  NavMeshAgent& a = *s.agent;
  if (!force && a.speed == s.speed && a.acceleration == s.accel && a.radius == s.radius &&
      a.height == s.height)
    return;
  // Copies the live parameters first, so the flags and weights set in place() are kept.
  dtCrowdAgentParams p = crowd_->getAgent(s.idx)->params;
  p.maxSpeed = std::max(0.f, a.speed);
  p.maxAcceleration = std::max(0.f, a.acceleration);
  p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
  p.height = a.height;
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  crowd_->updateAgentParameters(s.idx, &p);
  // Keeps the raw field values, not the clamped ones, or an out-of-range setting would look
  // changed every frame.
  s.speed = a.speed;
  s.accel = a.acceleration;
  s.radius = a.radius;
  s.height = a.height;
}

bool Impl::set_destination(AgentSlot& s, Vec3 target) {
  // An agent that has arrived is holding; a new order has to release it before request() will act.
  s.holding = false;
  if (!query_) {
    // No mesh yet: keep it for when the level's mesh is ready.
    s.target = target;
    // Zero marks a target not yet matched to a polygon; request() does that once there is a mesh.
    s.target_ref = 0;
    s.has_target = true;
    s.want_request = true;
    return true;
  }
  dtPolyRef ref;
  Vec3 on;
  // On failure the earlier target stays as it was.
  if (!nearest_widening(target, 1, 1000, ref, on)) return false;
  s.target = on;
  s.target_ref = ref;
  s.has_target = true;
  s.want_request = true;
  request(s);
  return true;
}

void Impl::request(AgentSlot& s) {
  // Leaving here keeps want_request set, so an order given while stopped or unplaced is retried
  // later.
  if (!crowd_ || s.idx < 0 || !s.has_target || s.stopped || s.holding) return;
  if (!s.target_ref) {
    dtPolyRef ref;
    Vec3 on;
    if (!nearest_widening(s.target, 1, 1000, ref, on)) {
      s.has_target = false;
      s.want_request = false;
      return;
    }
    s.target = on;
    s.target_ref = ref;
  }
  // Has to run before the crowd gets the target, since it may change both the polygon and the
  // point.
  clamp_to_reachable(s);
  crowd_->requestMoveTarget(s.idx, s.target_ref, v3(s.target));
  s.want_request = false;
}

// A target the agent cannot reach becomes the nearest point it can reach, so
// the crowd is only ever given complete paths (it would keep re-planning a
// partial one and give up near its end).
void Impl::clamp_to_reachable(AgentSlot& s) {
  const dtCrowdAgent& ag = *crowd_->getAgent(s.idx);
  dtPolyRef start = ag.corridor.getFirstPoly();
  // Already on the target's polygon, so it can be reached without a search.
  if (!start || start == s.target_ref) return;
  constexpr int kMaxPolys = 512;
  // One buffer shared by all calls, so this must not run on two threads at once.
  static dtPolyRef polys[kMaxPolys];
  int n = 0;
  dtStatus st = query_->findPath(start, s.target_ref, ag.npos, v3(s.target), &filter_, polys, &n,
                                 kMaxPolys);
  if (dtStatusFailed(st) || n == 0 || polys[n - 1] == s.target_ref) return;
  // Here the search ran out of room, so the last polygon shows where it gave up, not how far the
  // agent can get; the target is left alone.
  if (dtStatusDetail(st, DT_OUT_OF_NODES) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) return;
  float c[3];
  if (dtStatusFailed(query_->closestPointOnPoly(polys[n - 1], v3(s.target), c, nullptr))) return;
  s.target_ref = polys[n - 1];
  s.target = to_vec(c);
}

namespace {
// Stops an agent dead by zeroing its velocities, where the crowd would otherwise slow it down over
// time. The velocity request also replaces its move target, so walking on needs a new request().
void halt(dtCrowd& c, int idx) {
  dtCrowdAgent* ag = c.getEditableAgent(idx);
  const float zero[3] = {0, 0, 0};
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  c.requestMoveVelocity(idx, zero);
}
}  // namespace

// Forgets the destination but leaves the stopped flag, so a stopped agent still needs resume()
// after its next order.
void Impl::reset_path(AgentSlot& s) {
  s.has_target = false;
  s.want_request = false;
  s.holding = false;
  if (crowd_ && s.idx >= 0) crowd_->resetMoveTarget(s.idx);
}

void Impl::set_stopped(AgentSlot& s, bool stopped) {
  if (s.stopped == stopped) return;
  s.stopped = stopped;
  if (!crowd_ || s.idx < 0) return;
  if (stopped)
    halt(*crowd_, s.idx);
  else if (s.has_target && !s.holding)
    request(s);
}

bool Impl::warp(AgentSlot& s, Vec3 p) {
  NavMeshAgent& a = *s.agent;
  SceneObject* o = a.object();
  if (!query_) {
    // With no mesh the object still moves, to the exact point asked for, yet the result is false.
    o->set_position(p);
    return false;
  }
  dtPolyRef ref;
  Vec3 on;
  if (!nearest_widening(p - Vec3{0, a.base_offset, 0}, 1, 10, ref, on)) return false;
  // The agent is taken out of the crowd and added again at the new spot, which gives it a new idx
  // and drops its old velocity.
  unplace(s);
  // place() reads the object's position, so the object has to move first.
  o->set_position(on + Vec3{0, a.base_offset, 0});
  s.placed_failed = false;
  if (!place(s)) return false;
  // The newly added agent has no target in the crowd, so the kept one is requested again.
  if (s.has_target && !s.holding) request(s);
  return true;
}

// Adds up the distance through the few corners the crowd keeps ahead of the agent. complete tells
// whether they reach the end of the path; if not, the sum covers only its first part.
float Impl::corner_distance(const dtCrowdAgent& ag, bool& complete) const {
  float d = 0;
  const float* prev = ag.npos;
  for (int i = 0; i < ag.ncorners; ++i) {
    d += dtVdist(prev, &ag.cornerVerts[i * 3]);
    prev = &ag.cornerVerts[i * 3];
  }
  complete = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (ag.ncorners == 0) d = dtVdist(ag.npos, ag.corridor.getTarget());
  return d;
}

float Impl::remaining(const AgentSlot& s) const {
  if (!s.has_target) return 0;
  // No path to measure yet, so this is the straight line from the object.
  if (!crowd_ || s.idx < 0) return distance(s.agent->object()->position(), s.target);
  const dtCrowdAgent& ag = *crowd_->getAgent(s.idx);
  // Halting replaces the crowd's target state, so a stopped or arrived agent also gets a
  // straight-line distance.
  if (s.holding || s.stopped || ag.targetState != DT_CROWDAGENT_TARGET_VALID)
    return dtVdist(ag.npos, ag.targetState == DT_CROWDAGENT_TARGET_VALID ? ag.corridor.getTarget()
                                                                         : v3(s.target));
  bool complete = false;
  float d = corner_distance(ag, complete);
  if (complete) return d;
  // The crowd keeps only the next few corners: walk the whole corridor.
  constexpr int kMax = 64;
  float verts[kMax * 3];
  unsigned char flags[kMax];
  dtPolyRef polys[kMax];
  // findCorners is not declared const, hence the cast.
  auto& corridor = const_cast<dtPathCorridor&>(ag.corridor);
  int n = corridor.findCorners(verts, flags, polys, kMax, query_.get(), &filter_);
  d = 0;
  const float* prev = ag.npos;
  for (int i = 0; i < n; ++i) {
    d += dtVdist(prev, &verts[i * 3]);
    prev = &verts[i * 3];
  }
  // If 64 corners do not reach the end, the rest is counted as a straight line.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += dtVdist(prev, corridor.getTarget());
  return d;
}

bool Impl::pending(const AgentSlot& s) const {
  if (!s.has_target) return false;
  // An order counts as pending while the agent waits for a mesh or a place on it, not just while
  // the crowd is searching.
  if (s.want_request || !crowd_ || s.idx < 0) return true;
  unsigned char t = crowd_->getAgent(s.idx)->targetState;
  return t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool Impl::has_path(const AgentSlot& s) const {
  if (!s.has_target || !crowd_ || s.idx < 0) return false;
  // The crowd no longer reports a valid target after halt(), so the slot's own flags answer here.
  if (s.holding || s.stopped) return true;
  return crowd_->getAgent(s.idx)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

Vec3 Impl::velocity(const AgentSlot& s) const {
  if (!crowd_ || s.idx < 0) return {};
  return to_vec(crowd_->getAgent(s.idx)->vel);
}

Vec3 Impl::destination(const AgentSlot& s) const {
  if (!s.has_target) return s.agent->object()->position();
  if (crowd_ && s.idx >= 0) {
    const dtCrowdAgent& ag = *crowd_->getAgent(s.idx);
    // The crowd's target is preferred, as it is the point being walked to; with no destination at
    // all the object's own position is returned.
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID) return to_vec(ag.corridor.getTarget());
  }
  return s.target;
}

// ================================================================ [frame]

void Impl::arrive(AgentSlot& s) {
  // Keeps the target but blocks further requests until set_destination() or reset_path() clears
  // the flag.
  s.holding = true;
  halt(*crowd_, s.idx);
}

void Impl::write_back(AgentSlot& s, float dt) {
  NavMeshAgent& a = *s.agent;
  SceneObject* o = a.object();
  const dtCrowdAgent& ag = *crowd_->getAgent(s.idx);
  if (a.update_position) {
    o->set_position(to_vec(ag.npos) + Vec3{0, a.base_offset, 0});
    // Reads the position back from the object, so next frame's comparison uses what the object
    // itself reports.
    s.written = o->position();
  }
  if (a.update_rotation) {
    // Leaving out the vertical part keeps the object upright on slopes. Below 0.1 units per second
    // the heading is too uncertain, so the old one stays.
    Vec3 flat{ag.vel[0], 0, ag.vel[2]};
    if (flat.sqr_length() > 0.01f) {
      Quat want = Quat::look_rotation(flat);
      // At 120 degrees per second and a 1/60 s frame this turns at most 2 degrees.
      o->set_rotation(rotate_towards(o->rotation(), want, a.angular_speed * dt));
    }
  }
}

void Impl::update(World& w, float dt) {
  if (!crowd_) return;
  for (AgentSlot* s : agents_) {
    if (s->idx < 0 && !place(*s)) continue;
    // Moved by hand since we last wrote it: the agent follows (as a warp).
    if (!s->agent->is_active_and_enabled()) continue;
    Vec3 p = s->agent->object()->position();
    // The limit is a squared distance, so a shift of more than 0.0001 units counts as a move.
    if ((p - s->written).sqr_length() > 1e-8f) warp(*s, p);
    sync_params(*s, false);
    if (s->want_request) request(*s);
  }
  // With no time passing, moves and requests are still taken in, but nobody walks.
  if (dt <= 0) return;
  {
    library_time::Scope timed;
    crowd_->update(dt, nullptr);
  }
  for (AgentSlot* s : agents_) {
    if (s->idx < 0) continue;
    const dtCrowdAgent& ag = *crowd_->getAgent(s->idx);
    if (s->has_target && !s->holding && !s->stopped &&
        ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
      float stop = std::max(s->agent->stopping_distance, kArriveEpsilon);
      bool complete = false;
      float d = corner_distance(ag, complete);
      // The corner distance never exceeds the whole path, so the longer walk in remaining() runs
      // only when the near corners are within reach. With a stopping distance of 2, corners adding
      // up to 1.5 do not end the walk if 6 units remain beyond them.
      if ((complete || d <= stop) && d <= stop && remaining(*s) <= stop) arrive(*s);
    }
    write_back(*s, dt);
  }
}

}  // namespace eng::navigation_detail

namespace eng {

using navigation_detail::Impl;

// ================================================================ [service]

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}
Navigation::~Navigation() = default;

bool Navigation::rebuild(World& w) { return impl_->rebuild(w, settings, cache_dir, shipped_dir); }
void Navigation::forget_memory_cache() { navigation_detail::forget_memory_cache(); }
bool Navigation::has_mesh() const { return impl_->has_mesh(); }
const std::string& Navigation::last_source() const { return impl_->last_source; }
uint64_t Navigation::geometry_key() const { return impl_->key; }

bool Navigation::load_cache_file(const std::string& path, uint64_t expected_key) {
  if (!impl_->load_file(path, expected_key)) return false;
  impl_->key = expected_key;
  // Keeps the next post_update() from rebuilding over the mesh just loaded.
  impl_->dirty = false;
  return true;
}

bool Navigation::sample_position(Vec3 p, float max_distance, Vec3& out) const {
  // The search covers a box, whose corners lie at 1.7321 (the root of 3) times its half size, so a
  // limit of 2 accepts points up to about 3.46 away. The distance test drops points of large
  // polygons that only touch the box.
  dtPolyRef ref;
  return impl_->nearest_widening(p, std::min(1.f, max_distance), max_distance, ref, out) &&
         distance(out, p) <= max_distance * 1.7321f;
}

int Navigation::calculate_path(Vec3 from, Vec3 to, Vec3* out, int capacity) const {
  return impl_->path(from, to, out, capacity);
}

void Navigation::post_update(World& w) {
  // Rebuilding comes first, so agents can be placed and start walking on the new mesh in the same
  // frame.
  if (impl_->dirty) impl_->rebuild(w, settings, cache_dir, shipped_dir);
  impl_->update(w, w.time().delta_time);
}

// Only sets the mark; the mesh is built at the next post_update().
void Navigation::on_scene_loaded(World&) { impl_->dirty = true; }

NavMeshAgent::~NavMeshAgent() = default;

namespace {
Navigation* nav_of(const Behaviour& b) { return b.world().system<Navigation>(); }
}  // namespace

void NavMeshAgent::on_enable() {
  if (Navigation* n = nav_of(*this)) n->impl().add(this);
}
void NavMeshAgent::on_disable() {
  if (slot_)
    if (Navigation* n = nav_of(*this)) n->impl().remove(this);
}

bool NavMeshAgent::set_destination(Vec3 t) {
  if (!slot_) return false;
  // A slot exists only between add() and remove() or the end of Impl, so the service is there and
  // needs no null test; the methods below rely on this too.
  return nav_of(*this)->impl().set_destination(*slot_, t);
}
Vec3 NavMeshAgent::destination() const {
  return slot_ ? nav_of(*this)->impl().destination(*slot_) : object()->position();
}
float NavMeshAgent::remaining_distance() const {
  return slot_ ? nav_of(*this)->impl().remaining(*slot_) : 0.f;
}
bool NavMeshAgent::path_pending() const { return slot_ && nav_of(*this)->impl().pending(*slot_); }
bool NavMeshAgent::has_path() const { return slot_ && nav_of(*this)->impl().has_path(*slot_); }
bool NavMeshAgent::is_stopped() const { return slot_ && slot_->stopped; }
void NavMeshAgent::set_is_stopped(bool s) {
  if (slot_) nav_of(*this)->impl().set_stopped(*slot_, s);
}
void NavMeshAgent::reset_path() {
  if (slot_) nav_of(*this)->impl().reset_path(*slot_);
}
Vec3 NavMeshAgent::velocity() const {
  return slot_ ? nav_of(*this)->impl().velocity(*slot_) : Vec3{};
}
bool NavMeshAgent::warp(Vec3 p) {
  if (!slot_) {
    // Without a slot the object is moved as asked, with no snapping to a mesh.
    object()->set_position(p);
    return false;
  }
  return nav_of(*this)->impl().warp(*slot_, p);
}
bool NavMeshAgent::is_on_navmesh() const { return slot_ && slot_->idx >= 0; }

void NavMeshAgent::reflect(ClassBuilder<NavMeshAgent>& c) {
  // The set_destination operation goes through a void wrapper, so scripts of operations do not get
  // its result.
  c.field("speed", &NavMeshAgent::speed)
      .field("angular_speed", &NavMeshAgent::angular_speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("stopping_distance", &NavMeshAgent::stopping_distance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("base_offset", &NavMeshAgent::base_offset)
      .field("update_position", &NavMeshAgent::update_position)
      .field("update_rotation", &NavMeshAgent::update_rotation)
      .op("stop", &NavMeshAgent::stop)
      .op("resume", &NavMeshAgent::resume)
      .op("reset_path", &NavMeshAgent::reset_path)
      .op("set_destination", &NavMeshAgent::set_destination_op);
}

ENG_REGISTER(NavMeshAgent);

namespace {
ServiceInstaller navigation_installer{
    "navigation", 20, [](World& w, const ServiceOptions&) {
      auto* n = w.add_system(std::make_unique<Navigation>());
      n->shipped_dir = content::path(w.config().data_dir, "navcache");
      const std::string& sp = w.config().settings_path;
      // Without a settings file there is no folder to put the cache beside, so cache_dir is left
      // as it was.
      if (!sp.empty() && sp != ":memory:")
        n->cache_dir = user_files::join(user_files::parent(sp), "navcache");
    }};
}  // namespace

}  // namespace eng
