// model.cpp - reading glTF files with tinygltf into Models, and posing them.
#include "platform/render/model.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/log.h"

namespace eng {

namespace {

// glTF (right-handed) to the engine (left-handed): mirror X.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring X keeps turns about X and reverses those about Y and Z, so y and z change sign while x
// and w stay. A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// The matrix is column-major, so 1, 2 and 3 are the rest of the first column, and 4, 8 and 12 the
// rest of the first row, 12 being the x of the translation. Entry 0 is negated twice and so stays.
Mat4 mirror(const Mat4& a) {
  Mat4 r = a;
  // S * M * S with S = diag(-1, 1, 1, 1): entries with exactly one index 0 flip.
  for (int i : {1, 2, 3, 4, 8, 12}) r.m[i] = -r.m[i];
  return r;
}

// Thrown by the readers below when a file breaks a rule they depend on. load_model_file catches
// it, logs the text and returns no model, so a half-filled Model is never handed out.
struct LoadError {
  std::string what;
};

// Reads accessor `index` as `n` floats an element (integer components are
// normalised when the accessor says so, else converted as they are).
std::vector<float> read_floats(const tinygltf::Model& g, int index, int n) {
  if (index < 0 || index >= int(g.accessors.size())) throw LoadError{"accessor out of range"};
  const tinygltf::Accessor& a = g.accessors[size_t(index)];
  int comps = tinygltf::GetNumComponentsInType(uint32_t(a.type));
  // Callers index the result in steps of n, so a type with another number of components is refused
  // here and not reinterpreted.
  if (comps != n) throw LoadError{"accessor " + std::to_string(index) + " has the wrong type"};
  std::vector<float> out(a.count * size_t(n), 0.f);
  if (a.bufferView < 0) return out;  // all zero (sparse accessors are not used by our files)
  if (a.bufferView >= int(g.bufferViews.size())) throw LoadError{"buffer view out of range"};
  const tinygltf::BufferView& v = g.bufferViews[size_t(a.bufferView)];
  if (v.buffer < 0 || v.buffer >= int(g.buffers.size())) throw LoadError{"buffer out of range"};
  const auto& data = g.buffers[size_t(v.buffer)].data;
  int csize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
  if (csize <= 0) throw LoadError{"accessor " + std::to_string(index) + " has a bad component"};
  size_t elem = size_t(csize) * size_t(n);
  // A stride of 0 means the elements are packed with no gap between them. Interleaved vertices
  // give a stride larger than the element.
  size_t stride = v.byteStride ? v.byteStride : elem;
  size_t base = v.byteOffset + a.byteOffset;
  // The last element needs only its own bytes, not a whole stride. Three 12-byte positions at a
  // stride of 32 end at 2 * 32 + 12 = 76, not 96. The end is held against both the buffer and the
  // view, and an empty accessor skips the test because count - 1 would wrap.
  if (a.count > 0 && (base + stride * (a.count - 1) + elem > data.size() ||
                      a.byteOffset + stride * (a.count - 1) + elem > v.byteLength))
    throw LoadError{"accessor " + std::to_string(index) + " runs past its buffer"};
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + base + stride * i;
    for (int c = 0; c < n; ++c) {
      const unsigned char* q = p + size_t(c) * size_t(csize);
      float f = 0;
      switch (a.componentType) {
        // Values are copied out with memcpy because an element may start at an address that is not
        // aligned for its type.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.f : *q; break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
          int8_t s;
          std::memcpy(&s, q, 1);
          // A signed byte reaches -128, and -128 / 127 is a little below -1, so the result is held
          // at -1. The signed short case does the same.
          f = a.normalized ? std::max(s / 127.f, -1.f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          f = a.normalized ? s / 65535.f : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          f = a.normalized ? std::max(s / 32767.f, -1.f) : s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          f = float(s);
          break;
        }
        default: throw LoadError{"accessor " + std::to_string(index) + " has a bad component"};
      }
      out[i * size_t(n) + size_t(c)] = f;
    }
  }
  return out;
}

// Gives the corner numbers of one primitive, counted from 0 within that primitive. read_mesh adds
// the offset into the model's shared vertex array afterwards.
std::vector<uint32_t> read_indices(const tinygltf::Model& g, int index, size_t vertex_count) {
  std::vector<uint32_t> out;
  if (index < 0) {  // non-indexed triangles
    out.resize(vertex_count);
    for (size_t i = 0; i < vertex_count; ++i) out[i] = uint32_t(i);
    return out;
  }
  std::vector<float> f = read_floats(g, index, 1);
  out.reserve(f.size());
  for (float x : f) {
    // read_mesh and sort_closed_first look vertices up by these numbers, so one outside the
    // primitive's own vertices fails the whole model.
    if (x < 0 || x >= float(vertex_count)) throw LoadError{"an index points past the vertices"};
    out.push_back(uint32_t(x));
  }
  return out;
}

// Pictures of external image files are shared between models (an atlas, a
// camouflage variant), keyed by their path.
std::mutex picture_mutex;
// The map is built on first use, and callers hold picture_mutex for as long as they touch it.
std::unordered_map<std::string, PictureRef>& picture_cache() {
  static std::unordered_map<std::string, PictureRef> c;
  return c;
}

// Carries the pictures past tinygltf: load_image fills the list while the file is parsed, and
// read_material looks in it afterwards. The list is indexed by glTF image number, and an entry
// stays null when its picture could not be decoded. base_dir and file must be set before parsing
// starts, since keys and log lines are made from them.
struct ImageSink {
  std::string base_dir;
  std::string file;
  std::vector<PictureRef> pictures;
};

// tinygltf calls this for an image with its encoded bytes, and `user` is the ImageSink given to
// SetImageLoader. The decoded picture goes into the sink and not into `image`.
bool load_image(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
  auto* sink = static_cast<ImageSink*>(user);
  if (index < 0) return true;
  // The list grows to fit the index, so images need not arrive in order. Slots passed over stay
  // null.
  if (size_t(index) >= sink->pictures.size()) sink->pictures.resize(size_t(index) + 1);
  // An image without a uri lives inside the model file and has no path of its own. Its key is the
  // file plus its number, such as "a.glb#2", which serves for messages and decoding but is not put
  // in the cache.
  std::string key = image->uri.empty() ? sink->file + "#" + std::to_string(index)
                                       : sink->base_dir + "/" + image->uri;
  if (!image->uri.empty()) {
    // The lock covers only the lookup and is taken again to store, so a slow decode does not hold
    // up other threads. Two threads may decode the same file at once; the later one then replaces
    // the entry.
    std::lock_guard lock(picture_mutex);
    if (auto it = picture_cache().find(key); it != picture_cache().end()) {
      sink->pictures[size_t(index)] = it->second;
      return true;
    }
  }
  // A negative size would turn into a huge size_t, so it is treated as 0 bytes. A null result is
  // cached as well for external files, which means a later model finds the null entry and does not
  // log it again.
  PictureRef pic = decode_asset_picture(bytes, size_t(std::max(size, 0)), key);
  if (!pic) log_error("MODEL", "{}: texture {} cannot be read; drawn white", sink->file, key);
  sink->pictures[size_t(index)] = pic;
  if (!image->uri.empty()) {
    std::lock_guard lock(picture_mutex);
    picture_cache()[key] = pic;
  }
  return true;  // a bad texture never fails the model
}

// Copies index for index, as glTF matrices are column-major too. The caller must have checked that
// there are 16 values.
Mat4 to_mat4(const std::vector<double>& d) {
  Mat4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = float(d[size_t(i)]);
  return m;
}

// Fills the node's rest transform as separate translation, rotation and scale, since poses are
// stored and blended in those parts. Anything the file leaves out keeps the ModelNode's default.
void read_node_transform(const tinygltf::Node& n, ModelNode& out) {
  if (n.matrix.size() == 16) {
    // A matrix is mirrored whole and then taken apart: the fourth column is the translation, the
    // lengths of the first three are the scale, and rotation_of divides those lengths out.
    Mat4 m = mirror(to_mat4(n.matrix));
    out.translation = {m.m[12], m.m[13], m.m[14]};
    out.scale = {Vec3{m.m[0], m.m[1], m.m[2]}.length(), Vec3{m.m[4], m.m[5], m.m[6]}.length(),
                 Vec3{m.m[8], m.m[9], m.m[10]}.length()};
    out.rotation = rotation_of(m);
    return;
  }
  if (n.translation.size() == 3)
    out.translation = mirror(Vec3{float(n.translation[0]), float(n.translation[1]),
                                  float(n.translation[2])});
  if (n.rotation.size() == 4)
    out.rotation = mirror(Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
                               float(n.rotation[3])})
                       .normalized();
  // Scale is not mirrored. Flipping X before and after a diagonal matrix negates its x entry
  // twice, which leaves it as it was.
  if (n.scale.size() == 3)
    out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
}

// Needs the sink already filled, so it runs after the file is parsed. A factor or texture that is
// absent or out of range is passed over, leaving the Material's default.
MaterialRef read_material(const tinygltf::Material& gm, const tinygltf::Model& g,
                          const ImageSink& images) {
  auto m = std::make_shared<Material>();
  m->name = gm.name;
  const auto& pbr = gm.pbrMetallicRoughness;
  if (pbr.baseColorFactor.size() == 4)
    m->set_color(prop::color, {float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                               float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])});
  int tex = pbr.baseColorTexture.index;
  if (tex >= 0 && tex < int(g.textures.size())) {
    // A material names a texture, and the texture names an image; the image number is what the
    // sink's list is indexed by. Either link may be missing (-1).
    int src = g.textures[size_t(tex)].source;
    if (src >= 0 && size_t(src) < images.pictures.size() && images.pictures[size_t(src)])
      m->set_texture(prop::main_tex, images.pictures[size_t(src)]);
  }
  m->double_sided = gm.doubleSided;
  // Other alpha modes keep the Material's default blend.
  if (gm.alphaMode == "BLEND") m->blend = BlendMode::alpha;
  return m;
}

// Appends the mesh's triangles to arrays shared by the whole model, with one vertex and index
// array pair for static meshes and another for skinned ones. Each primitive records its range in
// the index array of its kind. Materials must have been read already, because material numbers are
// checked against model.materials.
void read_mesh(const tinygltf::Model& g, const tinygltf::Mesh& gm, Model& model, ModelMesh& out) {
  out.name = gm.name;
  for (const tinygltf::Primitive& p : gm.primitives) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // lines and points are not drawn
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    int pos_i = attr("POSITION");
    if (pos_i < 0) throw LoadError{"mesh \"" + gm.name + "\" has a primitive without positions"};
    std::vector<float> pos = read_floats(g, pos_i, 3);
    size_t n = pos.size() / 3;
    std::vector<float> nor = attr("NORMAL") >= 0 ? read_floats(g, attr("NORMAL"), 3)
                                                 : std::vector<float>(n * 3, 0.f);
    std::vector<float> uv = attr("TEXCOORD_0") >= 0 ? read_floats(g, attr("TEXCOORD_0"), 2)
                                                    : std::vector<float>(n * 2, 0.f);
    // Joints without weights, or weights without joints, make a static primitive.
    bool skinned = attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0;
    std::vector<float> joints, weights;
    if (skinned) {
      joints = read_floats(g, attr("JOINTS_0"), 4);
      weights = read_floats(g, attr("WEIGHTS_0"), 4);
    }
    // The loop below reads every attribute at the same vertex number, so all must have n entries.
    // A static primitive has left joints and weights empty, hence the 0.
    if (nor.size() != n * 3 || uv.size() != n * 2 || joints.size() != (skinned ? n * 4 : 0) ||
        weights.size() != joints.size())
      throw LoadError{"mesh \"" + gm.name + "\" has attributes of different lengths"};
    // The first primitive that is kept decides for the mesh. One skipped below for having no
    // triangle adds nothing to the list, so the next decides anew. A mesh must be of one kind
    // because its `skinned` flag alone says which arrays its ranges refer to.
    if (out.primitives.empty()) out.skinned = skinned;
    if (skinned != out.skinned)
      throw LoadError{"mesh \"" + gm.name + "\" mixes skinned and static primitives"};
    std::vector<uint32_t> idx = read_indices(g, p.indices, n);
    if (idx.size() < 3) continue;
    // Drops corners left over after the last whole triangle: 10 indices become 9. The winding swap
    // below reads three at a time and relies on this.
    idx.resize(idx.size() / 3 * 3);

    ModelPrimitive prim;
    prim.material = p.material >= 0 && p.material < int(model.materials.size()) ? p.material : -1;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto& target_idx = skinned ? model.skinned_indices : model.indices;
    // Taken before any vertex of this primitive is added, so it is the place where its vertex 0
    // will land. With 100 vertices already stored, the file's triangle 0, 1, 2 is written as 100,
    // 102, 101.
    uint32_t base = uint32_t(skinned ? model.skinned_vertices.size() : model.vertices.size());
    for (size_t i = 0; i < n; ++i) {
      Vec3 P = mirror(Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
      Vec3 N = mirror(Vec3{nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]});
      // Normals missing from the file were filled with zeros, which cannot be normalised, so they
      // point up instead.
      N = N.sqr_length() > 0 ? N.normalized() : Vec3::up();
      // glTF's v runs down the picture; pictures are uploaded with v = 0 at the bottom.
      Vec2 T{uv[i * 2], 1.f - uv[i * 2 + 1]};
      lo = {std::min(lo.x, P.x), std::min(lo.y, P.y), std::min(lo.z, P.z)};
      hi = {std::max(hi.x, P.x), std::max(hi.y, P.y), std::max(hi.z, P.z)};
      if (!skinned) {
        model.vertices.push_back({P, N, T});
        continue;
      }
      SkinnedVertex v{P, N, T, {}, {}};
      float sum = 0;
      // Negative weights count as 0, and the rest are divided by their sum, so a file need not
      // have them add up to 1.
      for (int k = 0; k < 4; ++k) sum += std::max(weights[i * 4 + size_t(k)], 0.f);
      int total = 0;
      for (int k = 0; k < 4; ++k) {
        float j = joints[i * 4 + size_t(k)];
        // Joint numbers are kept in a byte, which is why build refuses a skin of more than 255
        // joints.
        v.joints[k] = uint8_t(std::clamp(j, 0.f, 255.f));
        // A vertex with no weight at all follows its first joint fully; otherwise it would have no
        // transform to follow.
        float w = sum > 0 ? std::max(weights[i * 4 + size_t(k)], 0.f) / sum : (k == 0 ? 1.f : 0.f);
        v.weights[k] = uint8_t(std::lround(w * 255.f));
        total += v.weights[k];
      }
      // Rounding each weight on its own can miss 255. Two weights of 0.5 both round from 127.5 to
      // 128, a total of 256, so the first is brought down to 127.
      v.weights[0] = uint8_t(std::clamp(int(v.weights[0]) + 255 - total, 0, 255));  // sum to 255
      model.skinned_vertices.push_back(v);
    }
    // Read before the triangles are appended, so it marks where this primitive's range begins.
    prim.first_index = uint32_t(target_idx.size());
    prim.index_count = uint32_t(idx.size());
    // Which faces can be culled matters only to a run that draws.
    if (assets::keep().pixels) prim.closed_count = sort_closed_first(pos, idx);
    // Mirroring turns each triangle's winding around; swapping two corners
    // makes glTF's front faces the engine's (clockwise seen from the front).
    for (size_t i = 0; i < prim.index_count; i += 3)
      target_idx.insert(target_idx.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
    // The sphere is centred on the box and reaches its corners. A box of 2 by 2 by 1 has a
    // diagonal of 3 and so a radius of 1.5. It covers every vertex of the primitive, whether or
    // not a triangle uses it.
    prim.centre = (lo + hi) * 0.5f;
    prim.radius = (hi - lo).length() * 0.5f;
    out.primitives.push_back(prim);
  }
}

}  // namespace

// Reorders whole triangles so that those of closed, outward-facing surfaces come first, and
// returns how many indices (not triangles) that part holds. Corners are welded by position,
// triangles sharing an edge are joined into groups, and each group is then judged as a whole. The
// order within both parts is kept. read_mesh passes the file's own positions and winding, before
// either is mirrored, and the sign of the volume depends on the two matching.
uint32_t sort_closed_first(const std::vector<float>& pos, std::vector<uint32_t>& idx) {
  const size_t tris = idx.size() / 3, verts = pos.size() / 3;
  if (tris == 0) return 0;
  // Corners at the same place are one corner (the file splits them where
  // uvs or normals change).
  struct Key {
    // Positions in steps of 1/10000. 0.50001 and 0.50004 both round to 5000 and count as one
    // place.
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> ids;
  std::vector<uint32_t> weld(verts);
  for (size_t i = 0; i < verts; ++i) {
    Key k{std::llround(double(pos[i * 3]) * 1e4), std::llround(double(pos[i * 3 + 1]) * 1e4),
          std::llround(double(pos[i * 3 + 2]) * 1e4)};
    // emplace keeps an entry that is already there, so a repeated position gets the number of its
    // first vertex, and a new one gets the next free number.
    weld[i] = ids.emplace(k, uint32_t(ids.size())).first->second;
  }
  auto corner = [&](size_t t, int c) -> uint32_t {
    uint32_t v = idx[t * 3 + size_t(c)];
    return v < verts ? weld[v] : UINT32_MAX;
  };
  // Each edge's uses in either direction, and the triangles joined by edges.
  struct Uses {
    // Counts for one edge: forward runs from the lower welded number to the higher, backward the
    // other way. first_tri is the first triangle to use the edge, and later users are joined to
    // it.
    uint32_t forward = 0, backward = 0, first_tri = UINT32_MAX;
  };
  std::unordered_map<uint64_t, Uses> edges;
  edges.reserve(tris * 2);
  std::vector<uint32_t> parent(tris);
  for (size_t t = 0; t < tris; ++t) parent[t] = uint32_t(t);
  // Finds the triangle that stands for t's group, shortening the chain on the way so that later
  // searches are quick.
  auto find = [&](uint32_t t) {
    while (parent[t] != t) t = parent[t] = parent[parent[t]];
    return t;
  };
  std::vector<char> bad(tris, 0);
  for (size_t t = 0; t < tris; ++t) {
    uint32_t c[3] = {corner(t, 0), corner(t, 1), corner(t, 2)};
    if (c[0] == UINT32_MAX || c[1] == UINT32_MAX || c[2] == UINT32_MAX || c[0] == c[1] ||
        c[1] == c[2] || c[0] == c[2]) {
      bad[t] = 1;  // degenerate: its surface is not known to be closed
      continue;
    }
    for (int e = 0; e < 3; ++e) {
      uint32_t a = c[e], b = c[(e + 1) % 3];
      // The key is the same from both sides, with the lower number in the upper 32 bits. The edge
      // from 7 to 3 shares its entry with 3 to 7 and counts as backward. Two neighbours with
      // matching winding run along their common edge in opposite directions, giving one use each
      // way.
      Uses& u = edges[uint64_t(std::min(a, b)) << 32 | std::max(a, b)];
      (a < b ? u.forward : u.backward) += 1;
      if (u.first_tri == UINT32_MAX)
        u.first_tri = uint32_t(t);
      else
        parent[find(uint32_t(t))] = find(u.first_tri);
    }
  }
  // A surface is closed when every edge has one use each way and nothing
  // degenerate touches it, and faces out when it encloses a positive volume.
  std::vector<char> open(tris, 0);
  // Both arrays are filled only at the index of a group's representative, the triangle find
  // returns. The other entries have no meaning.
  std::vector<double> volume(tris, 0.0);
  for (size_t t = 0; t < tris; ++t) {
    uint32_t r = find(uint32_t(t));
    // Such a triangle was never joined to another, so this sends it alone to the rest. Skipping it
    // also matters because its indices may lie outside pos, which is read just below.
    if (bad[t]) {
      open[r] = 1;
      continue;
    }
    const float* p0 = &pos[size_t(idx[t * 3]) * 3];
    const float* p1 = &pos[size_t(idx[t * 3 + 1]) * 3];
    const float* p2 = &pos[size_t(idx[t * 3 + 2]) * 3];
    // Adds p0 . (p1 x p2), six times the signed volume of the tetrahedron from the origin to the
    // triangle. Over a closed surface the parts outside cancel wherever the origin lies: a unit
    // cube sums to 6 when it faces out and to -6 when it is inside out.
    volume[r] += double(p0[0]) * (double(p1[1]) * p2[2] - double(p1[2]) * p2[1]) -
                 double(p0[1]) * (double(p1[0]) * p2[2] - double(p1[2]) * p2[0]) +
                 double(p0[2]) * (double(p1[0]) * p2[1] - double(p1[1]) * p2[0]);
  }
  // One edge with a missing, extra or wrongly directed use opens its whole group, since a hole
  // anywhere lets the back faces be seen.
  for (const auto& [key, u] : edges)
    if (u.forward != 1 || u.backward != 1) open[find(u.first_tri)] = 1;
  std::vector<uint32_t> closed, rest;
  closed.reserve(idx.size());
  for (size_t t = 0; t < tris; ++t) {
    uint32_t r = find(uint32_t(t));
    // The small threshold also sends flat groups to the rest, such as two faces back to back,
    // which enclose nothing. Inside-out groups go there by their negative volume.
    auto& to = !open[r] && volume[r] > 1e-12 ? closed : rest;
    to.insert(to.end(), idx.begin() + std::ptrdiff_t(t * 3), idx.begin() + std::ptrdiff_t(t * 3 + 3));
  }
  uint32_t n = uint32_t(closed.size());
  closed.insert(closed.end(), rest.begin(), rest.end());
  // Indices beyond the last whole triangle are put back at the end, so idx keeps its length.
  closed.insert(closed.end(), idx.begin() + std::ptrdiff_t(tris * 3), idx.end());
  idx.swap(closed);
  return n;
}

namespace {

// Turns one glTF animation into a clip in the engine's frame. Channel targets are checked against
// model.nodes, so the nodes must be in place first. A channel with no usable node or sampler is
// dropped, while unusable key data fails the model.
void read_clip(const tinygltf::Model& g, const tinygltf::Animation& ga, Model& model) {
  ModelClip clip;
  clip.name = ga.name;
  clip.id = Name(ga.name);
  for (const tinygltf::AnimationChannel& ch : ga.channels) {
    if (ch.target_node < 0 || ch.target_node >= int(model.nodes.size())) continue;
    if (ch.sampler < 0 || ch.sampler >= int(ga.samplers.size())) continue;
    const tinygltf::AnimationSampler& s = ga.samplers[size_t(ch.sampler)];
    ModelChannel c;
    c.node = ch.target_node;
    int n;
    if (ch.target_path == "translation") {
      c.path = ModelChannel::Path::translation, n = 3;
    } else if (ch.target_path == "rotation") {
      c.path = ModelChannel::Path::rotation, n = 4;
    } else if (ch.target_path == "scale") {
      c.path = ModelChannel::Path::scale, n = 3;
    } else {
      continue;  // morph weights are not used
    }
    c.step = s.interpolation == "STEP";
    c.times = read_floats(g, s.input, 1);
    std::vector<float> v = read_floats(g, s.output, n);
    size_t keys = c.times.size();
    bool cubic = s.interpolation == "CUBICSPLINE";
    // A cubic spline stores three values a key. A rotation of 5 keys needs 5 * 4 = 20 floats, or
    // 60 when cubic. At least one key is required, as sample_clip reads the first without asking.
    if (keys == 0 || v.size() != keys * size_t(n) * (cubic ? 3 : 1))
      throw LoadError{"clip \"" + ga.name + "\" has keys and values of different counts"};
    // sample_clip searches the times by halving, which needs them in order. Equal times are
    // allowed and make a jump.
    for (size_t k = 1; k < keys; ++k)
      if (c.times[k] < c.times[k - 1]) throw LoadError{"clip \"" + ga.name + "\" runs backwards"};
    // Cubic splines keep their values (the middle of each in-tangent, value,
    // out-tangent triple) and are sampled linearly.
    c.values.resize(keys * size_t(n));
    // For a cubic translation, key 2 starts at float (2 * 3 + 1) * 3 = 21, past its in-tangent; a
    // plain one starts at 2 * 3 = 6.
    for (size_t k = 0; k < keys; ++k)
      for (int i = 0; i < n; ++i)
        c.values[k * size_t(n) + size_t(i)] = v[(cubic ? k * 3 + 1 : k) * size_t(n) + size_t(i)];
    // The same sign changes as mirror() makes for a Vec3 and a Quat, done in place. Scale keys
    // stay as they are, like a node's scale.
    for (size_t k = 0; k < keys; ++k) {
      float* p = &c.values[k * size_t(n)];
      if (c.path == ModelChannel::Path::translation) p[0] = -p[0];
      if (c.path == ModelChannel::Path::rotation) p[1] = -p[1], p[2] = -p[2];
    }
    // The clip lasts until the latest last key of its channels. Shorter channels hold their final
    // value.
    clip.length = std::max(clip.length, c.times.back());
    clip.channels.push_back(std::move(c));
  }
  model.clips.push_back(std::move(clip));
}

// Fills the model in an order its parts depend on: materials before meshes, nodes before skins and
// clips, and the parents-first order before the rest pose is worked out. Throws LoadError as soon
// as a rule is broken, and the caller then discards the model.
void build(const tinygltf::Model& g, const ImageSink& images, Model& model) {
  for (const tinygltf::Material& gm : g.materials)
    model.materials.push_back(read_material(gm, g, images));
  model.meshes.resize(g.meshes.size());
  for (size_t i = 0; i < g.meshes.size(); ++i) read_mesh(g, g.meshes[i], model, model.meshes[i]);
  if (model.indices.empty() && model.skinned_indices.empty())
    throw LoadError{"no triangles"};

  model.nodes.resize(g.nodes.size());
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const tinygltf::Node& n = g.nodes[i];
    ModelNode& m = model.nodes[i];
    m.name = n.name;
    read_node_transform(n, m);
    // A mesh or skin number that is out of range becomes -1, meaning none, so later code only has
    // to test the sign.
    m.mesh = n.mesh >= 0 && n.mesh < int(model.meshes.size()) ? n.mesh : -1;
    m.skin = n.skin >= 0 && n.skin < int(g.skins.size()) ? n.skin : -1;
    for (int c : n.children) {
      if (c < 0 || c >= int(g.nodes.size()) || size_t(c) == i)
        throw LoadError{"node \"" + n.name + "\" has a bad child"};
      m.children.push_back(c);
    }
  }
  for (size_t i = 0; i < model.nodes.size(); ++i)
    for (int c : model.nodes[i].children) {
      // With at most one parent a node, the walk below can reach each node once at most, which is
      // what makes it end.
      if (model.nodes[size_t(c)].parent >= 0)
        throw LoadError{"node \"" + model.nodes[size_t(c)].name + "\" has two parents"};
      model.nodes[size_t(c)].parent = int(i);
    }
  // Parents before children; a node never reached from a root is in a cycle.
  for (size_t i = 0; i < model.nodes.size(); ++i)
    if (model.nodes[i].parent < 0) model.order.push_back(int(i));
  // `order` grows while it is walked: it starts with the roots, and each node adds its children
  // behind everything already listed. The nodes of a cycle all have parents, so none starts the
  // walk and the count below comes up short.
  for (size_t k = 0; k < model.order.size(); ++k)
    for (int c : model.nodes[size_t(model.order[k])].children) model.order.push_back(c);
  if (model.order.size() != model.nodes.size()) throw LoadError{"the node tree has a cycle"};

  // Without a usable default scene the first is taken, and with no scenes at all every parentless
  // node becomes a root.
  int scene = g.defaultScene >= 0 && g.defaultScene < int(g.scenes.size()) ? g.defaultScene : 0;
  if (scene < int(g.scenes.size())) {
    for (int r : g.scenes[size_t(scene)].nodes)
      if (r >= 0 && r < int(model.nodes.size()) && model.nodes[size_t(r)].parent < 0)
        model.roots.push_back(r);
  } else {
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].parent < 0) model.roots.push_back(int(i));
  }

  for (const tinygltf::Skin& gs : g.skins) {
    ModelSkin s;
    for (int j : gs.joints) {
      if (j < 0 || j >= int(model.nodes.size())) throw LoadError{"a skin names a missing joint"};
      s.joints.push_back(j);
    }
    if (s.joints.size() > 255) throw LoadError{"a skin has more than 255 joints"};
    if (gs.inverseBindMatrices >= 0) {
      std::vector<float> f = read_floats(g, gs.inverseBindMatrices, 16);
      // skin_palette pairs joint j with matrix j, so the counts must match.
      if (f.size() != s.joints.size() * 16)
        throw LoadError{"a skin has the wrong number of inverse bind matrices"};
      for (size_t j = 0; j < s.joints.size(); ++j) {
        Mat4 m;
        std::memcpy(m.m, &f[j * 16], sizeof m.m);
        s.inverse_bind.push_back(mirror(m));
      }
    } else {
      s.inverse_bind.assign(s.joints.size(), Mat4{});
    }
    model.skins.push_back(std::move(s));
  }
  // A slot with weight 0 may name any joint, as it moves nothing. One with weight must exist,
  // because the palette holds only the skin's own joints.
  for (const ModelSkin& s : model.skins)
    for (const SkinnedVertex& v : model.skinned_vertices)
      for (int k = 0; k < 4; ++k)
        if (v.weights[k] && v.joints[k] >= s.joints.size())
          throw LoadError{"a vertex names a joint its skin does not have"};
  for (const ModelNode& n : model.nodes)
    if (n.mesh >= 0 && model.meshes[size_t(n.mesh)].skinned && n.skin < 0)
      throw LoadError{"skinned mesh \"" + model.meshes[size_t(n.mesh)].name + "\" has no skin"};

  for (const tinygltf::Animation& a : g.animations) read_clip(g, a, model);

  // Links simpler forms to the node they stand in for, by name: "hull_lod1" loses its last 5
  // characters and becomes the `far` of "hull", and "hull_lod2" its `tiny`. Both nodes must have a
  // mesh; without a partner the node stays an ordinary one.
  for (ModelNode& n : model.nodes) {
    bool lod1 = n.name.ends_with("_lod1"), lod2 = n.name.ends_with("_lod2");
    if (n.mesh < 0 || !(lod1 || lod2)) continue;
    int near = model.find_node(std::string_view(n.name).substr(0, n.name.size() - 5));
    if (near < 0 || model.nodes[size_t(near)].mesh < 0) continue;
    n.far_form = true;
    (lod1 ? model.nodes[size_t(near)].far : model.nodes[size_t(near)].tiny) =
        int(&n - model.nodes.data());
  }

  // The bounds are those of the rest pose, found by moving each drawn corner by its node's global
  // transform.
  Pose rest;
  pose_rest(model, rest);
  pose_globals(model, rest, model.rest_globals);
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    if (n.mesh < 0) continue;
    const ModelMesh& mesh = model.meshes[size_t(n.mesh)];
    // Skinned meshes are modelled in the model's frame (their node's transform is ignored).
    const Mat4 at = mesh.skinned ? Mat4{} : model.rest_globals[i];
    for (const ModelPrimitive& p : mesh.primitives)
      for (uint32_t k = p.first_index; k < p.first_index + p.index_count; ++k) {
        Vec3 v = at.transform_point(mesh.skinned
                                        ? model.skinned_vertices[model.skinned_indices[k]].position
                                        : model.vertices[model.indices[k]].position);
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      }
  }
  // When no node shows a mesh, nothing has narrowed the starting values and lo is still above hi.
  // The bounds then become a point at the origin.
  if (lo.x > hi.x) lo = hi = {};
  model.bounds_min = lo;
  model.bounds_max = hi;
}

// Guards model_cache, whose keys are full paths, plus a newline and the name for names that were
// refused. A null value records a load that failed.
std::mutex model_mutex;
std::unordered_map<std::string, ModelRef>& model_cache() {
  static std::unordered_map<std::string, ModelRef> c;
  return c;
}

}  // namespace

// A plain search that returns the first match when names repeat, or -1 when there is none.
int Model::find_node(std::string_view n) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == n) return int(i);
  return -1;
}

int Model::find_clip(Name n) const {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].id == n) return int(i);
  return -1;
}

namespace {
// A glTF file's buffers and pictures named by relative paths are content too.
bool content_file_exists(const std::string& path, void*) { return content::exists(path); }
// Paths are handed back unchanged, so the content functions see them exactly as tinygltf put them
// together.
std::string same_path(const std::string& path, void*) { return path; }
bool read_content_file(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                       void*) {
  if (content::read(path, *out)) return true;
  if (err) *err += "cannot read " + path + "\n";
  return false;
}
bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "models are never written\n";
  return false;
}
}  // namespace

// Reads, parses and builds one model without looking in the model cache; load_model adds that.
// Each failure is logged here and gives null. `label` becomes the model's name, which write_field
// later saves.
ModelRef load_model_file(const std::string& path, std::string_view label) {
  std::vector<unsigned char> bytes;
  if (!content::read(path, bytes)) {
    log_error("MODEL", "{}: no such file", path);
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&content_file_exists, &same_path, &read_content_file, &refuse_write, nullptr});
  ImageSink images;
  size_t slash = path.rfind('/');
  images.base_dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  images.file = path;
  // The loader keeps a pointer to `images`, which therefore has to outlive the parse. By the time
  // build runs, its picture list is filled.
  loader.SetImageLoader(&load_image, &images);
  tinygltf::Model g;
  std::string err, warn;
  bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  bool ok = false;
  try {
    auto n = static_cast<unsigned int>(bytes.size());
    ok = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), n, images.base_dir)
                : loader.LoadASCIIFromString(&g, &err, &warn,
                                             reinterpret_cast<const char*>(bytes.data()), n,
                                             images.base_dir);
  } catch (const std::exception& e) {
    err = e.what();
  }
  // tinygltf may gather several lines of messages; only the first goes to the log. A failure with
  // no text gets a general one.
  auto first_line = [](std::string s) {
    if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
    return s.empty() ? std::string("not a glTF file") : s;
  };
  if (!ok) {
    log_error("MODEL", "{}: {}", path, first_line(err));
    return nullptr;
  }
  if (!warn.empty()) log_warning("MODEL", "{}: {}", path, first_line(warn));
  auto model = std::make_shared<Model>();
  model->name = std::string(label);
  model->path = path;
  try {
    build(g, images, *model);
  } catch (const LoadError& e) {
    log_error("MODEL", "{}: {}", path, e.what);
    return nullptr;
  }
  if (!assets::keep().pixels) {
    // Nothing draws it: its node tree, bounds and clips are what is read.
    std::vector<MeshVertex>().swap(model->vertices);
    // Swapping with an empty temporary gives the memory back, where clear() would keep it
    // reserved. This has to follow build, which reads these arrays for the bounds. The primitives
    // keep their index ranges, though the arrays behind them are now empty.
    std::vector<uint32_t>().swap(model->indices);
    std::vector<SkinnedVertex>().swap(model->skinned_vertices);
    std::vector<uint32_t>().swap(model->skinned_indices);
  }
  return model;
}

// Resolves a name to a path under data_dir/models and loads each path once, so callers share one
// Model. Returns null for a bad name or a file that does not load.
ModelRef load_model(const std::string& data_dir, std::string_view name) {
  std::string key(name);
  // Names that are empty, climb with ".." or start at the root are refused, so they cannot be used
  // to form a path. The emplace succeeds only the first time, which keeps the log to one line a
  // name. The newline in front keeps these entries apart from those of paths.
  if (key.empty() || key.find("..") != std::string::npos || key.front() == '/') {
    std::lock_guard lock(model_mutex);
    if (model_cache().emplace("\n" + key, nullptr).second)
      log_error("MODEL", "{}: bad model name", key);
    return nullptr;
  }
  std::string base = data_dir + "/models/" + key;
  std::string path = base;
  bool has_ext = key.ends_with(".glb") || key.ends_with(".gltf");
  if (!has_ext) {
    // The .gltf is chosen only when it exists and the .glb does not. With neither present the path
    // ends in .glb, and that is the name the error shows.
    path = content::exists(base + ".gltf") && !content::exists(base + ".glb")
               ? base + ".gltf"
               : base + ".glb";
  }
  {
    // The lock is let go before loading, so one slow file does not block the others. If two
    // threads load the same path, emplace below keeps the first model stored and both get that
    // one.
    std::lock_guard lock(model_mutex);
    if (auto it = model_cache().find(path); it != model_cache().end()) return it->second;
  }
  // Misses are kept too, so a bad file logs its line once.
  ModelRef m = load_model_file(path, has_ext ? key.substr(0, key.rfind('.')) : key);
  std::lock_guard lock(model_mutex);
  return model_cache().emplace(path, m).first->second;
}

// Null and the empty string both mean no model and are accepted. Only a value of another type is
// an error.
bool read_field(const Json& j, ModelRef& v, LoadContext& c) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = nullptr;
    return true;
  }
  if (!j.is_string()) {
    c.error("expected a model name (data/models/NAME.glb)");
    return false;
  }
  v = load_model(c.data_dir(), j.get<std::string>());
  return true;  // a model that does not load leaves the fallback drawn
}
// Exists for its initialiser, which registers the field type when the program starts.
const bool k_modelref_asset = register_asset_field<ModelRef>();

void write_field(Json& out, const ModelRef& v) { out = v ? Json(v->name) : Json(nullptr); }

// ------------------------------------------------------------------ poses

Quat rotation_of(const Mat4& a) {
  Vec3 c0{a.m[0], a.m[1], a.m[2]}, c1{a.m[4], a.m[5], a.m[6]}, c2{a.m[8], a.m[9], a.m[10]};
  float l0 = c0.length(), l1 = c1.length(), l2 = c2.length();
  // A column with no length has no direction to divide out, so the default rotation is returned.
  if (l0 < 1e-12f || l1 < 1e-12f || l2 < 1e-12f) return {};
  return Quat::from_basis(c0 / l0, c1 / l1, c2 / l2);
}

// Sets every node to its own transform from the file and sizes the pose to the model, which
// pose_globals needs.
void pose_rest(const Model& m, Pose& p) {
  size_t n = m.nodes.size();
  p.translation.resize(n);
  p.rotation.resize(n);
  p.scale.resize(n);
  for (size_t i = 0; i < n; ++i) {
    p.translation[i] = m.nodes[i].translation;
    p.rotation[i] = m.nodes[i].rotation;
    p.scale[i] = m.nodes[i].scale;
  }
}

// Writes only the parts its channels drive; the others keep what the pose already held. That lets
// clips be laid over one another, but a caller wanting a clean start calls pose_rest first. The
// time is not wrapped here.
void sample_clip(const Model& m, const ModelClip& clip, float time, Pose& p) {
  if (p.translation.size() != m.nodes.size()) pose_rest(m, p);
  for (const ModelChannel& c : clip.channels) {
    const auto& t = c.times;
    // k is the first key later than `time`. With keys at 0, 1 and 2, a time of 1.5 gives k = 2, so
    // a = 1, b = 2 and f = 0.5. Before the first key or after the last, a and b are the same key
    // and its value is held.
    size_t k = size_t(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    size_t a = k == 0 ? 0 : k - 1, b = std::min(k, t.size() - 1);
    float f = 0;
    // A stepped channel leaves f at 0 and so stays on key a until the next one is reached.
    if (a != b && !c.step) f = clamp01((time - t[a]) / std::max(t[b] - t[a], 1e-9f));
    size_t node = size_t(c.node);
    if (c.path == ModelChannel::Path::rotation) {
      const float* va = &c.values[a * 4];
      const float* vb = &c.values[b * 4];
      p.rotation[node] = slerp({va[0], va[1], va[2], va[3]}, {vb[0], vb[1], vb[2], vb[3]}, f);
      continue;
    }
    const float* va = &c.values[a * 3];
    const float* vb = &c.values[b * 3];
    Vec3 v{lerp_unclamped(va[0], vb[0], f), lerp_unclamped(va[1], vb[1], f),
           lerp_unclamped(va[2], vb[2], f)};
    (c.path == ModelChannel::Path::translation ? p.translation : p.scale)[node] = v;
  }
}

// Moves `a` towards `b` in place: w = 0 leaves it and w = 1 makes it b. Nodes beyond the shorter
// pose are left alone.
void blend_poses(Pose& a, const Pose& b, float w) {
  w = clamp01(w);
  size_t n = std::min(a.translation.size(), b.translation.size());
  for (size_t i = 0; i < n; ++i) {
    a.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * w;
    a.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * w;
    Quat qa = a.rotation[i], qb = b.rotation[i];
    // q and -q are the same rotation, so b is negated when the two point apart, and the blend
    // takes the short way round. Halfway between (0, 0, 0, 1) and (0, 0, 0, -1) the sum would
    // otherwise be zero, with nothing to normalise.
    if (qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w < 0) qb = {-qb.x, -qb.y, -qb.z, -qb.w};
    a.rotation[i] = Quat{qa.x + (qb.x - qa.x) * w, qa.y + (qb.y - qa.y) * w,
                         qa.z + (qb.z - qa.z) * w, qa.w + (qb.w - qa.w) * w}
                        .normalized();
  }
}

// Turns local transforms into ones in the model's frame. Walking m.order means a parent's matrix
// is ready before its children multiply by it. The pose must have an entry for every node.
void pose_globals(const Model& m, const Pose& p, std::vector<Mat4>& g) {
  g.resize(m.nodes.size());
  for (int i : m.order) {
    size_t k = size_t(i);
    Mat4 local = Mat4::trs(p.translation[k], p.rotation[k], p.scale[k]);
    int parent = m.nodes[k].parent;
    g[k] = parent < 0 ? local : g[size_t(parent)] * local;
  }
}

// Appends 12 floats a joint to `out` without clearing it, so several skins can share one buffer.
// `skin` must be a valid number, not -1.
void skin_palette(const Model& m, int skin, const std::vector<Mat4>& g, std::vector<float>& out) {
  const ModelSkin& s = m.skins[size_t(skin)];
  for (size_t j = 0; j < s.joints.size(); ++j) {
    // The inverse bind matrix takes a vertex from the model's frame to the joint's, and the
    // joint's global then carries it to the posed place. The top three rows are written one after
    // another, with the translation last in each: row 0 ends with m[12].
    Mat4 k = g[size_t(s.joints[j])] * s.inverse_bind[j];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) out.push_back(k.m[c * 4 + r]);
  }
}

}  // namespace eng
