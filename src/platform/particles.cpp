// particles.cpp - the particle pools, their service and the emitter component.
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/layers.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace eng {

// ===========================================================================
// Particle

float Particle::current_size() const { return lerp(size, end_size, life_fraction()); }

Color Particle::current_color() const {
  // Both fades multiply the blended alpha. With fade_out 0.25 and t at 0.9, alpha is scaled by 0.1
  // / 0.25 = 0.4. Where the two windows overlap, both factors apply.
  float t = life_fraction();
  Color c = lerp(color, end_color, t);
  if (fade_in > 0 && t < fade_in) c.a *= t / fade_in;
  if (fade_out > 0 && t > 1 - fade_out) c.a *= (1 - t) / fade_out;
  return c;
}

// ===========================================================================
// Pool

ParticlePool::ParticlePool(size_t capacity, bool replace_oldest)
    : slots_(std::max<size_t>(capacity, 1)), replace_oldest_(replace_oldest) {}

// The pointer leads into the slot array and is good only until the next step, which may move
// another particle into that slot.
Particle* ParticlePool::add() {
  if (size_ < slots_.size()) {
    slots_[size_] = Particle{};
    return &slots_[size_++];
  }
  // Counts each request that met a full pool, also when an old particle is replaced and the caller
  // still gets a slot.
  ++dropped_;
  if (!replace_oldest_) return nullptr;
  // Full and keeping the newest: overwrite the one nearest its end.
  size_t oldest = 0;
  // Starts below zero so that a particle of life fraction 0 can be chosen as well.
  float best = -1;
  for (size_t i = 0; i < size_; ++i) {
    float f = slots_[i].life_fraction();
    if (f > best) best = f, oldest = i;
  }
  slots_[oldest] = Particle{};
  return &slots_[oldest];
}

void ParticlePool::step(float dt) {
  if (dt <= 0) return;
  for (size_t i = 0; i < size_;) {
    Particle& p = slots_[i];
    p.age += dt;
    // The index is not advanced after a removal: the particle moved in from the end has not been
    // stepped yet and takes its turn next. Order in the pool is therefore not kept.
    if (p.age >= p.lifetime) {
      // Keep the living packed: the last one takes this slot.
      p = slots_[--size_];
      continue;
    }
    // Surface marks only age; they stay where they were laid.
    if (p.align != ParticleAlign::surface) {
      p.velocity.y -= p.gravity * dt;
      // The factor is held at zero so that strong drag stops a particle rather than reversing it:
      // drag 4 with dt 0.1 keeps 0.6 of the speed, with dt 0.5 it would give -1 and is cut to 0.
      if (p.drag > 0) p.velocity = p.velocity * std::max(0.f, 1.f - p.drag * dt);
      p.position += p.velocity * dt;
      p.rotation += p.spin * dt;
    }
    ++i;
  }
}

// ===========================================================================
// Service

ParticleSystem::ParticleSystem() { random_.seed(0x5eedu); }

Vec3 ParticleSystem::random_direction(Vec3 axis, float spread_deg) {
  Vec3 a = axis.sqr_length() > 1e-8f ? axis.normalized() : Vec3::forward();
  float spread = clamp(spread_deg, 0.f, 180.f) * kDeg2Rad;
  // Uniform over the spherical cap within `spread` of the axis.
  float cos_min = std::cos(spread);
  // Equal bands of height on a sphere have equal area, so a uniform z spreads directions evenly. A
  // spread of 0 gives z = 1, the axis itself; 90 degrees gives z from 0 to 1, a half sphere.
  float z = random_.range(cos_min, 1.f);
  float phi = random_.range(0.f, 6.2831853f);
  float r = std::sqrt(std::max(0.f, 1.f - z * z));
  // The helper must not be parallel to the axis, or the cross product would vanish and could not
  // be normalized.
  Vec3 helper = std::fabs(a.y) < 0.99f ? Vec3::up() : Vec3::right();
  Vec3 u = cross(helper, a).normalized();
  Vec3 v = cross(a, u);
  return a * z + u * (r * std::cos(phi)) + v * (r * std::sin(phi));
}

// Turns the ranges of a burst into one particle's values and limits those that would make no sense
// when negative. The draws come from the service's single random sequence, so adding, removing or
// reordering one changes the particles that follow.
void ParticleSystem::init_particle(Particle& p, const ParticleBurst& b, Vec3 position, Vec3 dir,
                                   int layer) {
  p.position = position;
  if (b.radius > 0) {
    Random::V3 s = random_.inside_unit_sphere();
    p.position += Vec3{s.x, s.y, s.z} * b.radius;
  }
  p.velocity = dir * random_.range(b.speed.x, b.speed.y);
  p.normal = dir;
  p.color = b.color;
  p.end_color = b.end_color;
  // The floor keeps a lifetime above zero whatever the range holds.
  p.lifetime = std::max(random_.range(b.lifetime.x, b.lifetime.y), 1e-3f);
  p.size = std::max(random_.range(b.size.x, b.size.y), 0.f);
  // Growth is relative to the size just drawn: size 0.2 with grow 3 ends at 0.6.
  p.end_size = p.size * std::max(b.grow, 0.f);
  p.rotation = random_.range(0.f, 6.2831853f);
  p.spin = random_.range(-b.spin, b.spin) * kDeg2Rad;
  p.gravity = b.gravity;
  p.drag = std::max(b.drag, 0.f);
  p.stretch = std::max(b.stretch, 0.f);
  p.fade_in = clamp01(b.fade_in);
  p.fade_out = clamp01(b.fade_out);
  // A shape value beyond the enum's end falls back to soft.
  p.shape = b.shape < ParticleShape::count ? b.shape : ParticleShape::soft;
  p.blend = b.blend;
  p.align = b.align;
  p.layer = uint8_t(std::clamp(layer, 0, 31));
}

void ParticleSystem::emit(const ParticleBurst& b, Vec3 position, Quat rotation, int layer) {
  // A local direction turns with the emitter; a world one ignores the rotation.
  Vec3 axis = b.world_direction ? b.direction : rotation * b.direction;
  const bool mark = b.align == ParticleAlign::surface;
  for (int i = 0; i < b.count; ++i) {
    Particle* p = mark ? marks_.add() : effects_.add();
    if (!p) continue;  // full: each one left out is counted
    Vec3 dir = mark ? (axis.sqr_length() > 1e-8f ? axis.normalized() : Vec3::up())
                    : random_direction(axis, b.spread);
    init_particle(*p, b, position, dir, layer);
    if (mark) {
      // init_particle has just given it a speed, which a mark must not have. The lift below grows
      // by 0.002 per mark, so marks of one burst lie at 0.015, 0.017 and so on instead of in one
      // plane.
      p->velocity = {};
      // Just off the surface, so it does not fight with it for depth.
      p->position += dir * (0.015f + 0.002f * float(i));
    }
  }
}

// Makes a single particle whatever the burst's count says; the trail calls it once per spacing
// point.
void ParticleSystem::emit_one(const ParticleBurst& b, Vec3 position, Vec3 dir, int layer) {
  Particle* p = b.align == ParticleAlign::surface ? marks_.add() : effects_.add();
  if (!p) return;
  Vec3 d = b.spread > 0 ? random_direction(dir, b.spread) : dir;
  init_particle(*p, b, position, d, layer);
}

void ParticleSystem::step(float dt) {
  effects_.step(dt);
  marks_.step(dt);
}

void ParticleSystem::clear() {
  effects_.clear();
  marks_.clear();
}

namespace {
ServiceInstaller particles_installer{"particles", 30, [](World& w, const ServiceOptions&) {
                                       w.add_system(std::make_unique<ParticleSystem>());
                                     }};
}  // namespace

// ===========================================================================
// Emitter

void ParticleEmitter::on_enable() {
  // Forgetting the last position keeps an emitter that is enabled again elsewhere from drawing a
  // trail across the gap.
  has_last_ = false;
  carried_ = 0;
  // Emitted at the end of the frame, where the object is once this frame's
  // animation has moved it (a muzzle shown as the gun starts its recoil).
  burst_pending_ = emit_on_enable;
}

void ParticleEmitter::emit() {
  ParticleSystem* ps = world().system<ParticleSystem>();
  if (!ps) return;
  Vec3 pos = object()->position();
  Quat rot = object()->rotation();
  for (const ParticleBurst& b : bursts) {
    // Only marks with a world direction search for a surface. Those with a local direction go
    // straight to the pool at the emitter's own position.
    if (b.align == ParticleAlign::surface && b.world_direction) {
      lay_mark(*ps, b, pos);
      continue;
    }
    ps->emit(b, pos, rot, object()->layer());
  }
}

// A mark given in world space (a scorch: "up") lies on whatever is found
// against that direction within kMarkReach, turned to its surface; with
// nothing there (a blast high on a wall, in the air) none is made.
void ParticleEmitter::lay_mark(ParticleSystem& ps, const ParticleBurst& b, Vec3 pos) {
  Physics* physics = world().system<Physics>();
  Vec3 up = b.direction.sqr_length() > 1e-8f ? b.direction.normalized() : Vec3::up();
  RaycastHit hit;
  // The ray starts half a unit out along up, so a surface level with the position or slightly
  // above it is still hit. The added 0.5 in length leaves the full kMarkReach beyond the position.
  // Layer 8 is masked out.
  if (!physics || !physics->raycast(pos + up * 0.5f, -up, kMarkReach + 0.5f, ~layer_bit(8), hit))
    return;
  // Works on a copy because the hit normal replaces the direction, and the emitter's own burst has
  // to stay as configured for the next emission.
  ParticleBurst on_surface = b;
  on_surface.direction = hit.normal.sqr_length() > 1e-8f ? hit.normal : up;
  ps.emit(on_surface, hit.point, Quat::identity(), object()->layer());
}

void ParticleEmitter::late_update() {
  if (burst_pending_) {
    burst_pending_ = false;
    emit();
  }
  if (trail_spacing <= 0) return;
  Vec3 pos = object()->position();
  if (!has_last_) {
    last_position_ = pos;
    has_last_ = true;
    return;
  }
  ParticleSystem* ps = world().system<ParticleSystem>();
  Vec3 moved = pos - last_position_;
  float len = moved.length();
  // Leaves last_position_ untouched, so movements too small to count add up over frames until they
  // do.
  if (!ps || len <= 1e-6f) return;
  Vec3 dir = moved * (1.f / len);
  // Particles leave along the path, opposite to the motion (exhaust).
  Vec3 back = trail.world_direction ? trail.direction : object()->rotation() * trail.direction;
  int n = 0;
  // carried_ is the distance covered since the last particle. With spacing 1, carried 0.4 and a
  // move of 2, particles fall at 0.6 and 1.6, and 0.4 is carried on. If none fits, as with a move
  // of 0.3, last stays at -0.4 and the carry becomes 0.7. Spacing thus does not depend on the
  // frame rate.
  float at = trail_spacing - carried_, last = -carried_;
  for (; at <= len && n < kMaxTrailPerFrame; at += trail_spacing, ++n) {
    ps->emit_one(trail, last_position_ + dir * at, back, object()->layer());
    last = at;
  }
  // On reaching the per-frame cap the rest of the path is given up and spacing starts afresh, so a
  // long jump does not leave a backlog.
  carried_ = n == kMaxTrailPerFrame ? 0 : len - last;
  last_position_ = pos;
}

void ParticleBurst::reflect(ClassBuilder<ParticleBurst>& c) {
  c.field("count", &ParticleBurst::count)
      .field("shape", &ParticleBurst::shape)
      .field("blend", &ParticleBurst::blend)
      .field("align", &ParticleBurst::align)
      .field("lifetime", &ParticleBurst::lifetime)
      .field("speed", &ParticleBurst::speed)
      .field("direction", &ParticleBurst::direction)
      .field("world_direction", &ParticleBurst::world_direction)
      .field("spread", &ParticleBurst::spread)
      .field("radius", &ParticleBurst::radius)
      .field("size", &ParticleBurst::size)
      .field("grow", &ParticleBurst::grow)
      .field("color", &ParticleBurst::color)
      .field("end_color", &ParticleBurst::end_color)
      .field("fade_in", &ParticleBurst::fade_in)
      .field("fade_out", &ParticleBurst::fade_out)
      .field("gravity", &ParticleBurst::gravity)
      .field("drag", &ParticleBurst::drag)
      .field("spin", &ParticleBurst::spin)
      .field("stretch", &ParticleBurst::stretch);
}

void ParticleEmitter::reflect(ClassBuilder<ParticleEmitter>& c) {
  // Listing emit as an operation lets it be called by name, for instance through invoke or
  // send_message, besides the automatic burst on enabling.
  c.field("bursts", &ParticleEmitter::bursts)
      .field("emit_on_enable", &ParticleEmitter::emit_on_enable)
      .field("trail", &ParticleEmitter::trail)
      .field("trail_spacing", &ParticleEmitter::trail_spacing)
      .op("emit", &ParticleEmitter::emit);
}

ENG_REGISTER_STRUCT(ParticleBurst);
ENG_REGISTER(ParticleEmitter);

}  // namespace eng
