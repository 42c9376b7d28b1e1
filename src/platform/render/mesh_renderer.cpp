// mesh_renderer.cpp - the mesh renderer component.
#include "platform/render/mesh_renderer.h"

#include <array>

#include "platform/log.h"
#include "platform/world.h"

namespace eng {

ENG_REGISTER(MeshRenderer);

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  // The string is the key in scene data and may differ from the member, as "material" does for the
  // private material_.
  c.field("mesh", &MeshRenderer::mesh)
      .field("custom_mesh", &MeshRenderer::custom_mesh)
      .field("material", &MeshRenderer::material_)
      .field("cast_shadows", &MeshRenderer::cast_shadows)
      .field("receive_shadows", &MeshRenderer::receive_shadows)
      .field("model", &MeshRenderer::model)
      .field("model_node", &MeshRenderer::model_node)
      .field("model_texture", &MeshRenderer::model_texture)
      .picture_in("models/textures");
}

void ModelMaterials::resolve(World& w, const Model* m, const std::string& texture) {
  // Called for each drawn_model(), so unchanged inputs must return early or the materials would be
  // cloned again each time.
  if (resolved_ && m == model_ && texture == texture_) return;
  resolved_ = true;
  model_ = m;
  texture_ = texture;
  list_.clear();
  if (!m) return;
  PictureRef pic = texture.empty() ? nullptr : load_picture(w, "models/textures", texture);
  for (const MaterialRef& mat : m->materials) {
    if (!pic) {
      list_.push_back(mat);
      continue;
    }
    // The model's materials are shared by its users, so the texture is replaced on a copy.
    MaterialRef own = mat->clone();
    own->set_texture(prop::main_tex, pic);
    list_.push_back(own);
  }
}

void MeshRenderer::awake() {
  // Resolve the model's node and texture while the scene is built, not on its first frame.
  int node;
  // The result is dropped; the call is made to fill node_ and model_materials_.
  drawn_model(node);
}

const Model* MeshRenderer::drawn_model(int& node) {
  node = -1;
  const Model* m = model.get();
  if (!m) return nullptr;
  if (m != node_for_ || model_node != node_name_for_) {
    // The key is stored before the lookup, so a missing node is logged once rather than on every
    // call.
    node_for_ = m;
    node_name_for_ = model_node;
    node_ = model_node.empty() ? -1 : m->find_node(model_node);
    if (!model_node.empty() && node_ < 0)
      log_error("MODEL", "{}: no node \"{}\"; {} draws its primitive", m->path, model_node,
                object()->name());
  }
  // node_ is -1 both for "whole file" and for "not found"; only the name tells them apart.
  if (!model_node.empty() && node_ < 0) return nullptr;
  model_materials_.resolve(world(), m, model_texture);
  node = node_;
  return m;
}

Material& MeshRenderer::material() {
  if (!owns_material_) {
    material_ = material_ ? material_->clone() : std::make_shared<Material>();
    owns_material_ = true;
  }
  return *material_;
}

void MeshRenderer::set_shared_material(MaterialRef m) {
  material_ = std::move(m);
  // Makes the next material() call clone the new material instead of editing a shared one.
  // References from earlier material() calls may dangle after this.
  owns_material_ = false;
}

void MeshRenderer::bounds(Vec3& centre, float& radius) const {
  // Radii of the primitives about their origins (see mesh.h for the sizes).
  static const std::array<float, size_t(PrimitiveMesh::count)> k_radius = {
      0.8660254f, 0.5f, 1.f, 1.118034f, 7.0710678f, 0.7071068f};
  Vec3 s = object()->lossy_scale();
  // The largest absolute axis scale keeps the sphere around the mesh when scaling is uneven or
  // mirrored: a box at scale (1, -3, 2) gets 0.866 * 3 = 2.598.
  float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (const Model* md = model.get(); md && (model_node.empty() || md->find_node(model_node) >= 0)) {
    // The whole file's box (a node's part lies inside it, placed differently).
    Vec3 lo = md->bounds_min, hi = md->bounds_max;
    // For a box of 2 x 1 x 2 the diagonal is 3: the whole file gets radius 1.5 about the box's
    // middle, a single node gets 3 about the object's position.
    centre = model_node.empty() ? object()->transform_point((lo + hi) * 0.5f) : object()->position();
    radius = (hi - lo).length() * (model_node.empty() ? 0.5f : 1.f) * m;
    return;
  }
  if (custom_mesh) {
    // About the middle of the vertices' box, which holds them all.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& v : custom_mesh->vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Without vertices the limits are still inverted at 1e30, so they are reset to give a radius
    // of zero.
    if (custom_mesh->vertices.empty()) lo = hi = {};
    centre = object()->transform_point((lo + hi) * 0.5f);
    radius = (hi - lo).length() * 0.5f * m;
    return;
  }
  centre = object()->position();
  // A mesh value outside the table uses the box's radius.
  radius = k_radius[size_t(mesh) < k_radius.size() ? size_t(mesh) : 0] * m;
}

}  // namespace eng
