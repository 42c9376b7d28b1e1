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
//
// A model made in Blender (data/models/NAME.glb, see model.h and docs/models.md)
// is drawn in place of the primitive when it loads:
//   {"type": "MeshRenderer", "model": "heli", "model_node": "main_rotor",
//    "model_texture": "heli_desert", "mesh": "sphere", "material": "heli_body"}
// "model_node" draws only that node and its children, with the node's own
// origin at the object (a moving part turns about its origin); empty draws the
// whole file at the object. "model_texture" (a PNG of data/models/textures)
// replaces the base colour texture of every material of the model. `mesh` and
// `material` are the fallback: a model that cannot be read (one "MODEL:" line)
// or a missing node draws the primitive as before.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"  // MeshRef: triangle meshes of data/meshes
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model.h"

namespace eng {

// The materials of a model, with the base colour texture replaced by a
// picture of data/models/textures when one is named. Shared by the mesh and
// skinned mesh renderers.
class ModelMaterials {
 public:
  // Rebuilds the list when the model or texture name changed since last time.
  void resolve(World& w, const Model* m, const std::string& texture);
  // Material of primitive material index `i` (-1: the model's default look).
  const Material* get(int i) const {
    return i >= 0 && size_t(i) < list_.size() ? list_[size_t(i)].get() : nullptr;
  }

 private:
  const Model* model_ = nullptr;
  std::string texture_;
  bool resolved_ = false;
  std::vector<MaterialRef> list_;
};

class MeshRenderer : public Behaviour {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::box;
  MeshRef custom_mesh;  // when set, drawn instead of `mesh`
  bool cast_shadows = true;
  bool receive_shadows = true;
  ModelRef model;             // drawn instead of the primitive when set and loaded
  std::string model_node;     // only this node and its children (empty: all)
  std::string model_texture;  // replaces the model's base colour texture

  // The model to draw and the node to start from (-1: the file's roots); null
  // when the fallback primitive is drawn (no model, or its node is missing).
  const Model* drawn_model(int& node);
  const ModelMaterials& model_materials() const { return model_materials_; }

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

  void awake() override;
  static void reflect(ClassBuilder<MeshRenderer>& c);

 private:
  MaterialRef material_;
  bool owns_material_ = false;
  ModelMaterials model_materials_;
  // The node model_node names, looked up once per model / name.
  const Model* node_for_ = nullptr;
  std::string node_name_for_;
  int node_ = -1;
};

}  // namespace eng
