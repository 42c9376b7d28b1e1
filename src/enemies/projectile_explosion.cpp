// projectile_explosion.cpp
#include "enemies/projectile_explosion.h"

#include <unordered_set>
#include <vector>

#include "enemies/hit_points.h"
#include "platform/physics.h"

// Turns a rocket into a single blast. A contact, when enabled, shows the effect and then calls
// Active; a direct call to Active deals the damage without the effect. Both share went_off_, which
// lets the blast run once. The timed removal set here goes through neither of them.
void projectile_explosion::start() {
  if (life_time > 0) world().destroy(object(), life_time);
}

void projectile_explosion::on_collision_enter(const eng::Contact&) {
  if (!explode_on_contact || went_off_) return;
  // The effect takes its place from the rocket, so it is shown before Active removes it.
  show_explosion();
  Active();
}

void projectile_explosion::show_explosion() {
  if (!effect) return;
  if (eng::SceneObject* fx = world().instantiate(effect, object()->position(), object()->rotation()))
    world().destroy(fx, k_effect_life);
}

void projectile_explosion::Active() {
  if (went_off_) return;  // one blast per rocket, however many contacts report it
  went_off_ = true;
  eng::Physics* physics = eng::physics_of(*this);
  if (explosive && physics) {
    const eng::Vec3 centre = object()->position();
    // The query gets room for 256 colliders, which bounds how many one blast can affect.
    constexpr int kMax = 256;
    eng::Collider* hits[kMax];
    int n = physics->overlap_sphere(centre, explosion_radius, eng::kAllLayers, hits, kMax);
    // Several colliders can share one body; insert reports false for a repeat, so a body with
    // three colliders is pushed once.
    std::unordered_set<eng::Rigidbody*> pushed;
    for (int i = 0; i < n; ++i) {
      eng::SceneObject* o = hits[i]->object();
      if (o == object()) continue;
      // Colliders whose object has no hit_points are neither hurt nor pushed.
      if (auto* hp = o->get_component<hit_points>()) {
        hp->apply_damage(damage);
        if (eng::Rigidbody* body = hits[i]->attached_rigidbody(); body && pushed.insert(body).second)
          body->add_explosion_force(explosion_force, centre, explosion_radius, k_upwards_modifier);
      }
    }
  }
  // Also reached by a rocket that is not explosive, which is removed without dealing damage.
  world().destroy(object());
}

void projectile_explosion::reflect(eng::ClassBuilder<projectile_explosion>& c) {
  c.field("damage", &projectile_explosion::damage)
      .field("effect", &projectile_explosion::effect)
      .field("explosive", &projectile_explosion::explosive)
      .field("explosion_radius", &projectile_explosion::explosion_radius)
      .field("explosion_force", &projectile_explosion::explosion_force)
      .field("life_time", &projectile_explosion::life_time)
      .field("explode_on_contact", &projectile_explosion::explode_on_contact)
      .op("show_explosion", &projectile_explosion::show_explosion)
      .op("Active", &projectile_explosion::Active);
}

ENG_REGISTER(projectile_explosion);
