// particles.h - pooled particles: bursts (muzzle flashes, impacts, blood,
// explosions), trails behind moving objects, and marks left on surfaces
// (bullet holes, scorch).
//
// Every particle lives in one of two fixed pools owned by the ParticleSystem
// service; both are sized once when the service is made, so emitting and
// stepping never allocate. The effects pool drops new particles when full
// (counted in dropped()); the marks pool overwrites its oldest mark, so a long
// fight keeps the latest holes. Particles move in scaled game time: they stop
// while the game is paused and slow down with it (the kill camera).
//
// Effects describe their particles in data, on a ParticleEmitter:
//   {"type": "ParticleEmitter", "bursts": [
//      {"count": 12, "shape": "smoke", "lifetime": [0.3, 0.5], "speed": [1, 3],
//       "spread": 40, "size": [0.2, 0.3], "grow": 2.5,
//       "color": [0.8, 0.7, 0.5, 0.7], "end_color": [0.8, 0.7, 0.5, 0]}],
//    "trail": {...}, "trail_spacing": 0.5}
// `direction` is in the emitter object's space (its forward by default), so
// an effect turned onto a surface sprays away from it. The renderer draws the
// particles after each camera's meshes, for the cameras that see the layer of
// the object that emitted them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/ui.h"  // EnumNames: enum fields by name
#include "platform/world.h"

namespace eng {

// The picture of a particle: cells of the renderer's particle atlas.
enum class ParticleShape : uint8_t { soft, smoke, spark, flare, chunk, drop, hole, scorch, count };
template <>
struct EnumNames<ParticleShape> {
  static constexpr const char* names[] = {"soft",  "smoke", "spark", "flare",
                                          "chunk", "drop",  "hole",  "scorch"};
  static constexpr int count = 8;
};

// alpha: drawn over what is behind it, shaded by the scene's light, far to
// near. additive: adds light (fire, sparks, flashes), unshaded.
enum class ParticleBlend : uint8_t { alpha, additive };
template <>
struct EnumNames<ParticleBlend> {
  static constexpr const char* names[] = {"alpha", "additive"};
  static constexpr int count = 2;
};

// camera: a square facing the camera. velocity: stretched along its motion
// (sparks, tracers). surface: lying flat across `direction` (marks; these go
// to the marks pool and do not move).
enum class ParticleAlign : uint8_t { camera, velocity, surface };
template <>
struct EnumNames<ParticleAlign> {
  static constexpr const char* names[] = {"camera", "velocity", "surface"};
  static constexpr int count = 3;
};

// One burst as an effect describes it. Ranges are [min, max].
struct ParticleBurst {
  int count = 8;
  ParticleShape shape = ParticleShape::soft;
  ParticleBlend blend = ParticleBlend::alpha;
  ParticleAlign align = ParticleAlign::camera;
  Vec2 lifetime{0.3f, 0.5f};  // seconds
  Vec2 speed{1, 3};           // units per second
  Vec3 direction{0, 0, 1};    // in the emitter's space (in the world's with world_direction)
  bool world_direction = false;  // up stays up however the effect is turned (splashes, smoke)
  float spread = 180;         // degrees off `direction`; 180 sprays all round
  float radius = 0;           // start anywhere within this distance
  Vec2 size{0.1f, 0.2f};      // units across at the start
  float grow = 1;             // size at the end of life / size at the start
  Color color{1, 1, 1, 1};    // at the start
  Color end_color{1, 1, 1, 0};  // at the end (colour and opacity blend over life)
  float fade_in = 0;          // share of life spent fading in
  float fade_out = 0;         // share of life at the end spent fading out (marks)
  float gravity = 0;          // units/s^2 down (negative: rises, as smoke)
  float drag = 0;             // share of speed lost per second
  float spin = 0;             // up to this many degrees per second, either way
  float stretch = 0;          // velocity alignment: extra length per unit of speed

  static void reflect(ClassBuilder<ParticleBurst>& c);
};

struct Particle {
  Vec3 position, velocity;
  Vec3 normal;  // surface alignment; the direction of motion otherwise
  Color color, end_color;
  float age = 0, lifetime = 1;
  float size = 0.1f, end_size = 0.1f;
  float rotation = 0, spin = 0;  // radians, radians per second
  float gravity = 0, drag = 0, stretch = 0, fade_in = 0, fade_out = 0;
  ParticleShape shape = ParticleShape::soft;
  ParticleBlend blend = ParticleBlend::alpha;
  ParticleAlign align = ParticleAlign::camera;
  uint8_t layer = 0;

  float life_fraction() const { return lifetime > 0 ? clamp01(age / lifetime) : 1.f; }
  // Size and colour (with the fades) at its present age.
  float current_size() const;
  Color current_color() const;
};

// A fixed number of particle slots; the living ones are kept packed at the front.
class ParticlePool {
 public:
  // replace_oldest: a full pool overwrites its oldest particle instead of
  // dropping the new one.
  explicit ParticlePool(size_t capacity, bool replace_oldest = false);

  // A slot for a new particle (reset to defaults), or null when full.
  Particle* add();
  // Ages and moves every particle by dt seconds and frees the expired ones.
  void step(float dt);
  void clear() { size_ = 0; }

  std::span<const Particle> alive() const { return {slots_.data(), size_}; }
  size_t size() const { return size_; }
  size_t capacity() const { return slots_.size(); }
  uint64_t dropped() const { return dropped_; }

 private:
  std::vector<Particle> slots_;
  size_t size_ = 0;
  uint64_t dropped_ = 0;
  bool replace_oldest_;
};

class ParticleSystem final : public System {
 public:
  static constexpr size_t kEffectCapacity = 4096;
  static constexpr size_t kMarkCapacity = 384;

  ParticleSystem();

  // Emits one burst from a point turned by `rotation`, for cameras that see
  // `layer`. Surface-aligned bursts become marks.
  void emit(const ParticleBurst& b, Vec3 position, Quat rotation, int layer = 0);
  // Emits one particle of `b` at `position` moving along `dir` (a unit
  // vector in world space); the trails' step.
  void emit_one(const ParticleBurst& b, Vec3 position, Vec3 dir, int layer);

  void step(float dt);
  void clear();

  const ParticlePool& effects() const { return effects_; }
  const ParticlePool& marks() const { return marks_; }

  void late_frame(World& w) override { step(w.delta_time()); }
  void on_scene_unload(World&) override { clear(); }

 private:
  Vec3 random_direction(Vec3 axis, float spread_deg);
  void init_particle(Particle& p, const ParticleBurst& b, Vec3 position, Vec3 dir, int layer);
  ParticlePool effects_{kEffectCapacity};
  ParticlePool marks_{kMarkCapacity, true};
  // A generator of its own, so effects never change the game's random draws.
  Random random_;
};

// Emits its bursts each time its object becomes active (an effect prefab
// made at a hit, a muzzle flash shown), at the end of that frame, and, with
// trail_spacing above 0, one trail particle per trail_spacing units its
// object moves while active.
class ParticleEmitter : public Behaviour {
 public:
  std::vector<ParticleBurst> bursts;
  bool emit_on_enable = true;
  ParticleBurst trail;
  float trail_spacing = 0;  // units between trail particles; 0: no trail
  // Trail particles at most per frame (a fast rocket on a slow frame).
  static constexpr int kMaxTrailPerFrame = 48;

  void on_enable() override;
  void late_update() override;
  // Emits the bursts now. A surface burst given in world space is laid on
  // what lies against its direction within kMarkReach units (scorch on the
  // ground under a blast), and left out when nothing does.
  void emit();
  static constexpr float kMarkReach = 3;

  static void reflect(ClassBuilder<ParticleEmitter>& c);

 private:
  void lay_mark(ParticleSystem& ps, const ParticleBurst& b, Vec3 pos);
  Vec3 last_position_{};
  float carried_ = 0;  // distance moved since the last trail particle
  bool has_last_ = false;
  bool burst_pending_ = false;
};

}  // namespace eng
