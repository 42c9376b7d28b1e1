// destructible.cpp - breaking a body into its destroyed form.
#include "platform/destructible.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"

namespace eng {

namespace {
// Pieces weigh about this much per cubic unit, within the limits below, so
// a rotor blade spins off faster than a fuselage.
constexpr float kPieceDensity = 40.f;
constexpr float kMinPieceMass = 1.f;
constexpr float kMaxPieceMass = 400.f;
constexpr float kCharShade = 0.3f;
constexpr float kTumble = 3.f;  // radians per second, at most, about each axis

// A collider of the same shape as a primitive mesh (sizes as in mesh.h).
void add_shape(SceneObject* piece, const MeshRenderer& r) {
  Collider* c = nullptr;
  if (r.custom_mesh) {
    auto* m = piece->add_component<MeshCollider>();
    m->mesh = r.custom_mesh;
    m->convex = true;  // a triangle mesh cannot fall as part of a body
    c = m;
  } else {
    switch (r.mesh) {
      case PrimitiveMesh::sphere: c = piece->add_component<SphereCollider>(); break;
      case PrimitiveMesh::capsule: c = piece->add_component<CapsuleCollider>(); break;
      case PrimitiveMesh::cylinder: {
        auto* b = piece->add_component<BoxCollider>();
        b->size = {1, 2, 1};
        c = b;
        break;
      }
      case PrimitiveMesh::plane: {
        auto* b = piece->add_component<BoxCollider>();
        b->size = {10, 0.05f, 10};
        c = b;
        break;
      }
      case PrimitiveMesh::quad: {
        auto* b = piece->add_component<BoxCollider>();
        b->size = {1, 1, 0.05f};
        c = b;
        break;
      }
      default: c = piece->add_component<BoxCollider>(); break;
    }
  }
  c->navigation_static = false;
}

// Whether a renderer draws a model node that holds no mesh (a part joined into
// another in the model): it has nothing to break off.
bool draws_empty_node(MeshRenderer& r) {
  int node = -1;
  const Model* m = r.drawn_model(node);
  if (!m || node < 0) return false;
  std::vector<int> open{node};
  while (!open.empty()) {
    const ModelNode& n = m->nodes[size_t(open.back())];
    open.pop_back();
    if (n.mesh >= 0) return false;
    open.insert(open.end(), n.children.begin(), n.children.end());
  }
  return true;
}

SceneObject* make_piece(World& w, const MeshRenderer& r, SceneObject* parent, bool char_it,
                        const std::string& charred_texture) {
  SceneObject* src = r.object();
  SceneObject* piece = w.create_object(src->name(), parent);
  piece->set_active(false);  // components are set up before they first run
  piece->set_layer(src->layer());
  piece->set_position_and_rotation(src->position(), src->rotation());
  Vec3 s = src->lossy_scale();
  piece->set_local_scale(s);

  auto* look = piece->add_component<MeshRenderer>();
  look->mesh = r.mesh;
  look->custom_mesh = r.custom_mesh;
  look->cast_shadows = r.cast_shadows;
  look->receive_shadows = r.receive_shadows;
  look->set_shared_material(r.shared_material());
  // A part drawn from a model stays that part of the model, in the burnt
  // picture when there is one.
  look->model = r.model;
  look->model_node = r.model_node;
  look->model_texture = char_it && r.model && !charred_texture.empty() ? charred_texture : r.model_texture;
  if (char_it) {
    Color c = look->material().color();
    look->material().set_color({c.r * kCharShade, c.g * kCharShade, c.b * kCharShade, c.a});
  }
  add_shape(piece, r);
  auto* body = piece->add_component<Rigidbody>();
  float volume = std::abs(s.x * s.y * s.z);
  body->mass = std::clamp(volume * kPieceDensity, kMinPieceMass, kMaxPieceMass);
  piece->set_active(true);
  return piece;
}
}  // namespace

bool Destructible::apply_damage(float amount) {
  if (broken_) return false;
  damage_taken_ += std::max(0.f, amount);
  if (damage_taken_ < hit_points) return false;
  break_apart();
  return true;
}

void Destructible::break_apart() {
  if (broken_) return;
  broken_ = true;
  SceneObject* self = object();
  Vec3 centre = self->position();
  if (effect) world().instantiate(effect, centre, Quat::identity());
  SceneObject* form = destroyed_form ? world().instantiate(destroyed_form, centre, self->rotation())
                                     : make_own_pieces();
  if (!form) {
    log_warning("DESTRUCTIBLE", "{}: its destroyed form could not be made", self->name());
  } else {
    debris_ = form;
    fling(form, centre);
    if (piece_life > 0) world().destroy(form, piece_life);
  }
  world().destroy(self);
}

// The solid meshes of the body (those casting shadows: effects, markers and
// glass are left out), copied into loose pieces under one root; the body's
// own objects go with it, and so do the behaviours on them.
SceneObject* Destructible::make_own_pieces() {
  SceneObject* self = object();
  std::vector<MeshRenderer*> looks;
  self->get_components_in_children<MeshRenderer>(looks);
  SceneObject* root = world().create_object(self->name() + " (broken)");
  root->set_position(self->position());
  for (MeshRenderer* r : looks)
    if (r->enabled() && r->cast_shadows && !draws_empty_node(*r))
      make_piece(world(), *r, root, char_pieces, charred_texture);
  return root;
}

void Destructible::fling(SceneObject* form, Vec3 centre) {
  std::vector<Rigidbody*> bodies;
  form->get_components_in_children<Rigidbody>(bodies);
  for (Rigidbody* b : bodies) {
    if (b->is_kinematic) continue;
    b->add_explosion_force(break_speed, centre, break_radius, 1.f, ForceMode::velocity_change);
    b->set_angular_velocity({rng().range(-kTumble, kTumble), rng().range(-kTumble, kTumble),
                             rng().range(-kTumble, kTumble)});
  }
}

void Destructible::reflect(ClassBuilder<Destructible>& c) {
  c.field("hit_points", &Destructible::hit_points)
      .field("destroyed_form", &Destructible::destroyed_form)
      .field("effect", &Destructible::effect)
      .field("break_speed", &Destructible::break_speed)
      .field("break_radius", &Destructible::break_radius)
      .field("piece_life", &Destructible::piece_life)
      .field("char_pieces", &Destructible::char_pieces)
      .field("charred_texture", &Destructible::charred_texture)
      .op("apply_damage", &Destructible::apply_damage)
      .op("break_apart", &Destructible::break_apart);
}

ENG_REGISTER(Destructible);

}  // namespace eng
