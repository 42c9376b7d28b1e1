// gpu_mesh.h - a triangle range uploaded for drawing (internal to the renderer).
#pragma once

#include <GLES3/gl3.h>

#include <memory>

namespace eng {

struct MeshData;

// A range of triangles in a vertex array object: a triangle mesh of
// data/meshes (its own buffers, the whole index range) or one primitive of a
// model (the model's buffers, a part of them).
struct GpuMesh {
  std::weak_ptr<const MeshData> mesh;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei first = 0, count = 0;  // in indices
  bool skinned = false;          // vertices carry joints and weights (attributes 10, 11)
  bool model_part = false;       // a model's primitive (else a data/meshes mesh, two-sided)
};

}  // namespace eng
