// mesh_renderer.cpp - the mesh renderer component.
#include "platform/render/mesh_renderer.h"

#include <array>

namespace eng {

ENG_REGISTER(MeshRenderer);

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  c.field("mesh", &MeshRenderer::mesh)
      .field("custom_mesh", &MeshRenderer::custom_mesh)
      .field("material", &MeshRenderer::material_)
      .field("cast_shadows", &MeshRenderer::cast_shadows)
      .field("receive_shadows", &MeshRenderer::receive_shadows);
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
  owns_material_ = false;
}

void MeshRenderer::bounds(Vec3& centre, float& radius) const {
  // Radii of the primitives about their origins (see mesh.h for the sizes).
  static const std::array<float, size_t(PrimitiveMesh::count)> k_radius = {
      0.8660254f, 0.5f, 1.f, 1.118034f, 7.0710678f, 0.7071068f};
  Vec3 s = object()->lossy_scale();
  float m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (custom_mesh) {
    // About the middle of the vertices' box, which holds them all.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& v : custom_mesh->vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    if (custom_mesh->vertices.empty()) lo = hi = {};
    centre = object()->transform_point((lo + hi) * 0.5f);
    radius = (hi - lo).length() * 0.5f * m;
    return;
  }
  centre = object()->position();
  radius = k_radius[size_t(mesh) < k_radius.size() ? size_t(mesh) : 0] * m;
}

}  // namespace eng
