// model_gpu.h - models on the GPU and this frame's bone palettes (internal to the renderer).
#pragma once

#include <GLES3/gl3.h>

#include <unordered_map>
#include <vector>

#include "platform/render/gpu_mesh.h"
#include "platform/render/model.h"

namespace eng {

class ModelGpu {
 public:
  // A model's primitives: the meshes' primitives in order, mesh_first[i] the
  // first of mesh i. Static and skinned primitives have their own buffers.
  struct Parts {
    std::weak_ptr<const Model> model;
    GLuint vao[2] = {}, vbo[2] = {}, ibo[2] = {};  // static, skinned
    std::vector<GpuMesh> primitives;
    // Each primitive's closed surfaces and the rest (see ModelPrimitive).
    std::vector<GpuMesh> closed, open;
    std::vector<uint32_t> mesh_first;
  };
  // Uploads the model on first use (its vertex array objects get the
  // renderer's instance attributes 3..9 and 12 enabled, one step an instance).
  const Parts* get(const ModelRef& m);
  // Frees the buffers of models nobody holds any more.
  void drop_dead();
  void destroy();

  // Skinning matrices of this frame, three texels (rows of a 3x4 matrix) a
  // joint; an instance's palette starts at texel `bone_base`.
  std::vector<float> bones;
  void begin_frame() { bones.clear(); }
  // Uploads `bones` into the bone texture (RGBA32F, kBoneTextureWidth wide).
  void upload_bones();
  GLuint bone_texture() const { return bone_tex_; }
  static constexpr int kBoneTextureWidth = 1024;

 private:
  std::unordered_map<const Model*, Parts> parts_;
  GLuint bone_tex_ = 0;
  int bone_rows_ = 0;
};

}  // namespace eng
