// model.h - models made in Blender and exported as glTF 2.0 (data/models/NAME.glb).
//
// A Model is the CPU side of one file, read with tinygltf: its node tree,
// triangle meshes (static, or skinned with up to four joints a vertex), base
// colour materials, skins and animation clips. Loading happens when scene data
// names the model (at scene build, behind the loading panel), never on first
// draw; a file is read once per process and shared.
//
// Frames: glTF is right-handed; the engine is left-handed (+X right, +Y up,
// +Z forward). The loader mirrors X on everything it reads (positions,
// normals, node and clip transforms, inverse bind matrices), so a model whose
// front faces glTF's +Z (Blender's -Y, the front view) faces the object's +Z
// with its left and right kept. Mirroring turns the triangles' winding around,
// so two corners of each are swapped to keep glTF's front faces in front.
//
// A file that cannot be read (missing, not glTF, no triangles, bad accessors)
// logs one line "MODEL: <file>: <problem>" and gives null; users draw their
// primitive fallback. A missing texture logs one line and draws white.
//
// Poses: pose_rest(), then sample_clip() for each clip playing (blend_poses()
// for cross-fades), then pose_globals() gives each node's transform in the
// model's frame and skin_palette() the skinning matrices of a skin.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/name.h"
#include "platform/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace eng {

// A vertex of a skinned mesh: up to four joints (indices into the skin's joint
// list) and their weights, which add up to 1.
struct SkinnedVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  uint8_t joints[4];
  uint8_t weights[4];  // 0..255 for 0..1
};
static_assert(sizeof(SkinnedVertex) == 40);

struct ModelPrimitive {
  uint32_t first_index = 0, index_count = 0;  // into the model's static or skinned indices
  // The first closed_count indices are closed surfaces facing out (every edge
  // shared by two triangles of opposite turn, enclosing a volume): their back
  // faces can never be seen, so they are drawn one-sided even under a
  // two-sided material. The rest (cards, open shells) keep both sides.
  uint32_t closed_count = 0;
  int material = -1;                          // index into materials; -1: white
  Vec3 centre;                                // bounding sphere in the mesh node's frame
  float radius = 0;
};

struct ModelMesh {
  std::string name;
  bool skinned = false;  // its primitives index skinned_vertices / skinned_indices
  std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  Vec3 translation;  // rest pose, relative to the parent
  Quat rotation;
  Vec3 scale{1, 1, 1};
  int mesh = -1;  // index into meshes, or -1
  int skin = -1;  // the skin that deforms this node's mesh, or -1
  // Levels of detail: mesh nodes named "NAME_lod1" and "NAME_lod2" are the
  // distant and the tiny forms of node "NAME" (drawn instead of it when it is
  // small on screen; the smallest one in shadow maps).
  int far = -1;           // this node's distant form, or -1
  int tiny = -1;          // this node's tiny form, or -1
  bool far_form = false;  // this node is another's distant or tiny form
};

struct ModelSkin {
  std::vector<int> joints;         // node indices
  std::vector<Mat4> inverse_bind;  // one per joint
};

struct ModelChannel {
  enum class Path : uint8_t { translation, rotation, scale };
  int node = 0;
  Path path = Path::translation;
  bool step = false;          // step interpolation (else linear)
  std::vector<float> times;   // seconds, rising
  std::vector<float> values;  // 3 (translation, scale) or 4 (rotation) floats a key
};

struct ModelClip {
  std::string name;
  Name id;
  float length = 0;  // seconds: the last key of any channel
  std::vector<ModelChannel> channels;
};

// In a run that draws nothing (platform/assets.h) the vertex and index arrays
// are left empty once the bounds are known; the primitives keep their ranges.
struct Model {
  std::string name;  // as scene data names it
  std::string path;  // the file, for log lines
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the default scene
  std::vector<int> order;  // every node, parents before children
  std::vector<ModelMesh> meshes;
  std::vector<MaterialRef> materials;  // base colour (factor x texture), blend, sides
  std::vector<ModelSkin> skins;
  std::vector<ModelClip> clips;
  std::vector<MeshVertex> vertices;  // static meshes
  std::vector<uint32_t> indices;
  std::vector<SkinnedVertex> skinned_vertices;
  std::vector<uint32_t> skinned_indices;
  std::vector<Mat4> rest_globals;  // each node's rest transform in the model's frame
  Vec3 bounds_min, bounds_max;     // every mesh at rest, in the model's frame

  int find_node(std::string_view name) const;  // -1 when absent
  int find_clip(Name name) const;              // -1 when absent
  size_t triangle_count() const { return (indices.size() + skinned_indices.size()) / 3; }
};
using ModelRef = std::shared_ptr<const Model>;

// Reads data_dir/models/NAME.glb (or NAME.gltf; NAME may carry the extension)
// once per process; null with one "MODEL:" line when it cannot.
ModelRef load_model(const std::string& data_dir, std::string_view name);
// Reads any glTF file (tests, tools). `label` is the name kept in the model.
ModelRef load_model_file(const std::string& path, std::string_view label);
// Reorders the triangles `idx` (corners into `pos`, xyz triples, turning
// counter-clockwise seen from the front) so that those of closed surfaces
// facing out come first; returns how many indices they take.
uint32_t sort_closed_first(const std::vector<float>& pos, std::vector<uint32_t>& idx);

// A model field is written as the model's name. A model that does not load is
// not an error of the scene: the field stays empty and the fallback draws.
bool read_field(const Json& j, ModelRef& v, LoadContext& c);
void write_field(Json& out, const ModelRef& v);

// ------------------------------------------------------------------ poses

struct Pose {
  std::vector<Vec3> translation;
  std::vector<Quat> rotation;
  std::vector<Vec3> scale;
};

// Every node at its rest transform.
void pose_rest(const Model& m, Pose& p);
// Overwrites the channels the clip animates with their values at `time`
// seconds (clamped to the clip; the caller wraps looping clips).
void sample_clip(const Model& m, const ModelClip& clip, float time, Pose& p);
// a = a * (1 - w) + b * w, node by node (rotations by shortest-path nlerp).
void blend_poses(Pose& a, const Pose& b, float w);
// Each node's transform in the model's frame.
void pose_globals(const Model& m, const Pose& p, std::vector<Mat4>& globals);
// Skinning matrices of `skin`: joint global x inverse bind, in the model's
// frame (a skinned mesh ignores its own node's transform). Three rows of a
// 3x4 matrix (12 floats) a joint, appended to `out`.
void skin_palette(const Model& m, int skin, const std::vector<Mat4>& globals,
                  std::vector<float>& out);

// Rotation of a matrix without shear (columns normalised first).
Quat rotation_of(const Mat4& m);

}  // namespace eng
