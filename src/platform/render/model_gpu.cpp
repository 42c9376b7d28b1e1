// model_gpu.cpp - uploading models and bone palettes.
#include "platform/render/model_gpu.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace eng {

namespace {

// Puts models into GL buffers and gathers the frame's skinning matrices into a texture. The model
// cache is keyed by address: the first request for a model fills its static and skinned vertex
// arrays and cuts each primitive into draw ranges, and a weak reference tells whether an entry
// still belongs to the model asked for. Bones take a separate path: matrices collect in one float
// array, which is padded and copied to the texture before the draws that read it. It all needs a
// current GL context.
void enable_instance_attribs() {
  for (GLuint a : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

// Overwrites the three names without freeing them, so get() deletes the old ones first.
template <typename V>
void upload(GLuint& vao, GLuint& vbo, GLuint& ibo, const std::vector<V>& verts,
            const std::vector<uint32_t>& idx) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(V)), verts.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must come after
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(V);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, position));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, normal));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, uv));
  if constexpr (std::is_same_v<V, SkinnedVertex>) {
    glEnableVertexAttribArray(10);
    glEnableVertexAttribArray(11);
    // Joints are not normalised, so byte 3 reaches the shader as 3.0; weights are, so 255 arrives
    // as 1.0.
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          (void*)offsetof(SkinnedVertex, joints));
    glVertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(SkinnedVertex, weights));
  }
  enable_instance_attribs();
  glBindVertexArray(0);
}

}  // namespace

const ModelGpu::Parts* ModelGpu::get(const ModelRef& m) {
  if (!m) return nullptr;
  Parts& p = parts_[m.get()];
  // A new model can be allocated where a freed one stood, so a matching address is not enough; the
  // weak reference must also lead to this model.
  if (!p.primitives.empty() && p.model.lock() == m) return &p;
  // A new model at the address of a dead one: start again.
  glDeleteVertexArrays(2, p.vao);
  // A fresh entry holds only zero names, which GL ignores, so first use and replacement share this
  // path.
  glDeleteBuffers(2, p.vbo);
  glDeleteBuffers(2, p.ibo);
  p = Parts{};
  p.model = m;
  if (!m->indices.empty()) upload(p.vao[0], p.vbo[0], p.ibo[0], m->vertices, m->indices);
  if (!m->skinned_indices.empty())
    upload(p.vao[1], p.vbo[1], p.ibo[1], m->skinned_vertices, m->skinned_indices);
  for (const ModelMesh& mesh : m->meshes) {
    // With the closing entry added after the loop, mesh i covers mesh_first[i] up to mesh_first[i
    // + 1]: meshes of 2 and 3 primitives give 0, 2, 5.
    p.mesh_first.push_back(uint32_t(p.primitives.size()));
    for (const ModelPrimitive& prim : mesh.primitives) {
      GpuMesh g;
      int k = mesh.skinned ? 1 : 0;
      g.vao = p.vao[k];
      g.first = GLsizei(prim.first_index);
      g.count = GLsizei(prim.index_count);
      g.skinned = mesh.skinned;
      g.model_part = true;
      p.primitives.push_back(g);
      // A primitive at index 300 with 90 indices, 60 of them closed, gives closed 300 + 60 and
      // open 360 + 30. Either count may be zero.
      GpuMesh closed = g, open = g;
      closed.count = GLsizei(prim.closed_count);
      open.first = g.first + closed.count;
      open.count = g.count - closed.count;
      p.closed.push_back(closed);
      p.open.push_back(open);
    }
  }
  p.mesh_first.push_back(uint32_t(p.primitives.size()));
  return &p;
}

// Pointers that get() returned for the erased models become invalid here.
void ModelGpu::drop_dead() {
  for (auto it = parts_.begin(); it != parts_.end();) {
    if (it->second.model.expired()) {
      glDeleteVertexArrays(2, it->second.vao);
      glDeleteBuffers(2, it->second.vbo);
      glDeleteBuffers(2, it->second.ibo);
      it = parts_.erase(it);
    } else {
      ++it;
    }
  }
}

void ModelGpu::destroy() {
  for (auto& [k, p] : parts_) {
    glDeleteVertexArrays(2, p.vao);
    glDeleteBuffers(2, p.vbo);
    glDeleteBuffers(2, p.ibo);
  }
  parts_.clear();
  if (bone_tex_) glDeleteTextures(1, &bone_tex_);
  bone_tex_ = 0;
  bone_rows_ = 0;
}

void ModelGpu::upload_bones() {
  if (bones.empty()) return;
  const size_t row_floats = size_t(kBoneTextureWidth) * 4;
  // Rounds up to whole rows of 4096 floats, because the upload reads full rows: 5000 floats become
  // 2 rows, padded to 8192.
  int rows = int((bones.size() + row_floats - 1) / row_floats);
  bones.resize(size_t(rows) * row_floats, 0.f);
  if (!bone_tex_) {
    glGenTextures(1, &bone_tex_);
    glBindTexture(GL_TEXTURE_2D, bone_tex_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, bone_tex_);
  }
  if (rows > bone_rows_) {
    // Grows at least twofold, so 4 rows needed with 3 held allocates 6. The old contents are lost,
    // but every row in use is uploaded below.
    bone_rows_ = std::max(rows, bone_rows_ * 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneTextureWidth, bone_rows_, 0, GL_RGBA, GL_FLOAT,
                 nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBoneTextureWidth, rows, GL_RGBA, GL_FLOAT,
                  bones.data());
}

}  // namespace eng
