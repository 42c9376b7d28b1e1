// mesh_renderer.h - draws one primitive mesh with a material at its object.
//
// Scene data:
//   {"type": "MeshRenderer", "mesh": "capsule", "material": "soldier_green",
//    "cast_shadows": true, "receive_shadows": true}
// or, for level geometry such as terrain, a triangle mesh of data/meshes/
// (the same files MeshColliders use, see physics.h) in place of the primitive:
//   {"type": "MeshRenderer", "custom_mesh": "test_terrain", "material": "grass"}
// A custom mesh is drawn from both sides, with normals smoothed over shared
// vertices and texture coordinates from the vertices' X and Z (one texture
// repeat per 4 units, times the material's texture scale).
// "material" is an asset name (data/materials/NAME.json) or an inline
// material object (see material.h). Without a material the mesh draws plain
// white, lit. A disabled renderer, or one on an inactive object, draws nothing.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"  // MeshRef: triangle meshes of data/meshes
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {

class MeshRenderer : public Behaviour {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::box;
  MeshRef custom_mesh;  // when set, drawn instead of `mesh`
  bool cast_shadows = true;
  bool receive_shadows = true;

  // This renderer's own material: the shared one is copied on first use, so
  // changes made through it touch this renderer only.
  Material& material();
  // The material as set in the data (possibly shared with other renderers).
  const MaterialRef& shared_material() const { return material_; }
  void set_shared_material(MaterialRef m);
  // What the renderer draws this frame (null: the default look).
  const Material* draw_material() const { return material_.get(); }
  // World-space bounding sphere of the mesh at the object.
  void bounds(Vec3& centre, float& radius) const;

  static void reflect(ClassBuilder<MeshRenderer>& c);

 private:
  MaterialRef material_;
  bool owns_material_ = false;
};

}  // namespace eng
