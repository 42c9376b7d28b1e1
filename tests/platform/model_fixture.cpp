// Writes the tiny glTF test models (see model_fixture.h).
#include "model_fixture.h"

#include <nlohmann/json.hpp>
#include <stb_image_write.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace modeltest {

namespace {

// Appends raw bytes as a new buffer view of buffer 0 and an accessor over it.
int add_accessor(tinygltf::Model& m, const void* data, size_t bytes, int component, int type,
                 size_t count, int target, std::vector<double> lo = {},
                 std::vector<double> hi = {}) {
  // Views start on a 4-byte boundary, which float data needs. The offset is taken after the
  // padding, so the zeros belong to no view: with 70 bytes already stored, two are added and the
  // new view starts at 72.
  auto& buf = m.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  size_t offset = buf.size();
  buf.resize(offset + bytes);
  std::memcpy(buf.data() + offset, data, bytes);
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = offset;
  v.byteLength = bytes;
  v.target = target;
  m.bufferViews.push_back(v);
  tinygltf::Accessor a;
  a.bufferView = int(m.bufferViews.size() - 1);
  a.componentType = component;
  a.type = type;
  a.count = count;
  a.minValues = std::move(lo);
  a.maxValues = std::move(hi);
  m.accessors.push_back(a);
  return int(m.accessors.size() - 1);
}

// Splits a flat list into elements of n components, so n must match type (3 for VEC3, 16 for
// MAT4). Bounds are asked for where glTF requires an accessor's min and max: on positions and on
// animation times.
int floats(tinygltf::Model& m, const std::vector<float>& f, int type, int n, bool bounds = false) {
  std::vector<double> lo, hi;
  if (bounds) {
    lo.assign(size_t(n), 1e30);
    hi.assign(size_t(n), -1e30);
    for (size_t i = 0; i < f.size(); ++i) {
      // The remainder picks the component: with n = 3, f[4] is the y of the second vertex and
      // updates lo[1] and hi[1].
      lo[i % size_t(n)] = std::min(lo[i % size_t(n)], double(f[i]));
      hi[i % size_t(n)] = std::max(hi[i % size_t(n)], double(f[i]));
    }
  }
  return add_accessor(m, f.data(), f.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                      f.size() / size_t(n), bounds ? TINYGLTF_TARGET_ARRAY_BUFFER : 0, lo, hi);
}

// Indices are 16-bit and count from the start of the primitive's own vertices, not from the start
// of the buffer.
int indices(tinygltf::Model& m, const std::vector<uint16_t>& idx) {
  return add_accessor(m, idx.data(), idx.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                      TINYGLTF_TYPE_SCALAR, idx.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
}

// A w x h square in the XY plane centred at (cx, cy), facing +Z
// (counter-clockwise seen from +Z, glTF's front).
int square(tinygltf::Model& m, float cx, float cy, float w, float h, int material) {
  std::vector<float> pos = {cx - w / 2, cy - h / 2, 0, cx + w / 2, cy - h / 2, 0,
                            cx + w / 2, cy + h / 2, 0, cx - w / 2, cy + h / 2, 0};
  std::vector<float> nor = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  std::vector<float> uv = {0, 1, 1, 1, 1, 0, 0, 0};  // glTF's v runs down the picture
  tinygltf::Primitive p;
  p.attributes["POSITION"] = floats(m, pos, TINYGLTF_TYPE_VEC3, 3, true);
  p.attributes["NORMAL"] = floats(m, nor, TINYGLTF_TYPE_VEC3, 3);
  p.attributes["TEXCOORD_0"] = floats(m, uv, TINYGLTF_TYPE_VEC2, 2);
  // Both triangles share the diagonal from corner 0 to corner 2. For a 2 x 2 square the edges (2,
  // 0, 0) and (2, 2, 0) have the cross product (0, 0, 4), so the winding agrees with the +Z
  // normals.
  p.indices = indices(m, {0, 1, 2, 0, 2, 3});
  p.material = material;
  p.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.primitives.push_back(p);
  m.meshes.push_back(mesh);
  return int(m.meshes.size() - 1);
}

bool keep_uri(const std::string*, const std::string*, const tinygltf::Image*, bool, std::string*,
              void*) {
  return false;  // the picture file is written by the fixture itself
}

// The extension picks the container: .glb gives binary, any other ending gives JSON text with the
// buffer embedded in it. The length test comes first so that size() - 4 cannot wrap round on a
// short path.
bool save(tinygltf::Model& m, const std::string& path) {
  tinygltf::TinyGLTF t;
  t.SetImageWriter(&keep_uri, nullptr);
  bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  return t.WriteGltfSceneToFile(&m, path, false, true, false, binary);
}

// Creates buffer 0 and scene 0, which add_accessor and add_node index without checking, so a model
// must start here.
tinygltf::Model empty_model() {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "sniper tests";
  m.buffers.emplace_back();
  m.scenes.emplace_back();
  m.defaultScene = 0;
  return m;
}

// Returns the node's index, for use as a later parent or joint. A mesh of -1 means none, a
// negative parent puts the node at the top of the scene, and any other parent must already have
// been added. The translation is relative to the parent.
int add_node(tinygltf::Model& m, const char* name, int mesh, std::vector<double> t, int parent) {
  tinygltf::Node n;
  n.name = name;
  n.mesh = mesh;
  n.translation = std::move(t);
  m.nodes.push_back(n);
  int i = int(m.nodes.size() - 1);
  if (parent < 0)
    m.scenes[0].nodes.push_back(i);
  else
    m.nodes[size_t(parent)].children.push_back(i);
  return i;
}

}  // namespace

bool write_crate(const std::string& path, const std::string& texture_uri) {
  tinygltf::Model m = empty_model();
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  tinygltf::Image img;
  img.name = "crate";
  if (texture_uri.empty()) {
    std::vector<unsigned char> png;
    // The lambda captures nothing because stb takes a plain function pointer, so the vector
    // travels through ctx. Appending keeps the bytes in order however many calls deliver them.
    auto sink = [](void* ctx, void* data, int size) {
      auto* out = static_cast<std::vector<unsigned char>*>(ctx);
      out->insert(out->end(), static_cast<unsigned char*>(data),
                  static_cast<unsigned char*>(data) + size);
    };
    // The last argument is the row stride in bytes: 2 pixels of 4 channels make 8.
    if (!stbi_write_png_to_func(sink, &png, 2, 2, 4, px, 8)) return false;
    auto& buf = m.buffers[0].data;
    size_t offset = buf.size();
    buf.insert(buf.end(), png.begin(), png.end());
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = png.size();
    m.bufferViews.push_back(v);
    img.bufferView = int(m.bufferViews.size() - 1);
    img.mimeType = "image/png";
  } else {
    namespace fs = std::filesystem;
    // A glTF URI is relative to the model file, so models/crate_ext.gltf with textures/crate.png
    // writes models/textures/crate.png. The folder is made first because the PNG writer only opens
    // the file.
    fs::path file = fs::path(path).parent_path() / texture_uri;
    fs::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), 2, 2, 4, px, 8)) return false;
    img.uri = texture_uri;
  }
  m.images.push_back(img);
  tinygltf::Texture tex;
  tex.source = 0;
  m.textures.push_back(tex);
  tinygltf::Material mat;
  mat.name = "crate";
  mat.pbrMetallicRoughness.baseColorTexture.index = 0;
  mat.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
  m.materials.push_back(mat);

  // Both squares are modelled round their own origin and placed by their nodes. The rotor's offset
  // adds to the body's, putting its centre at (1, 1, 0) and its top edge at y = 1.5.
  int body = add_node(m, "body", square(m, 0, 0, 2, 2, 0), {1, 0, 0}, -1);
  add_node(m, "rotor", square(m, 0, 0, 1, 1, 0), {0, 1, 0}, body);
  return save(m, path);
}

bool write_arm(const std::string& path) {
  tinygltf::Model m = empty_model();
  tinygltf::Material mat;
  mat.name = "skin";
  mat.pbrMetallicRoughness.baseColorFactor = {0, 1, 0, 1};
  m.materials.push_back(mat);

  // A strip of three rows of two vertices: y = 0, 1, 2.
  auto strip = [&]() {
    std::vector<float> pos, nor, uv, wts;
    std::vector<uint8_t> jts;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) {
        // Vertices are numbered r * 2 + c, so the right-hand vertex of the middle row is 3. The
        // triangle list below relies on this order.
        pos.insert(pos.end(), {c ? 0.1f : -0.1f, float(r), 0});
        nor.insert(nor.end(), {0, 0, 1});
        uv.insert(uv.end(), {float(c), float(r) / 2});
        // These are positions in skin.joints, not node indices: 0 is root and 1 is tip. Only the
        // first slot has weight, so each vertex follows a single joint.
        jts.insert(jts.end(), {uint8_t(r < 2 ? 0 : 1), 0, 0, 0});
        wts.insert(wts.end(), {1, 0, 0, 0});
      }
    tinygltf::Primitive p;
    p.attributes["POSITION"] = floats(m, pos, TINYGLTF_TYPE_VEC3, 3, true);
    p.attributes["NORMAL"] = floats(m, nor, TINYGLTF_TYPE_VEC3, 3);
    p.attributes["TEXCOORD_0"] = floats(m, uv, TINYGLTF_TYPE_VEC2, 2);
    p.attributes["JOINTS_0"] = add_accessor(m, jts.data(), jts.size(),
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                            TINYGLTF_TYPE_VEC4, jts.size() / 4,
                                            TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["WEIGHTS_0"] = floats(m, wts, TINYGLTF_TYPE_VEC4, 4);
    // Two quads, 0-1-3-2 below and 2-3-5-4 above, share the middle row. That row stays with root,
    // so the upper quad deforms when tip turns.
    p.indices = indices(m, {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
    p.material = 0;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    return int(m.meshes.size() - 1);
  };
  int root = add_node(m, "root", -1, {}, -1);
  int tip = add_node(m, "tip", -1, {0, 1, 0}, root);
  int body = add_node(m, "strip", strip(), {}, -1);
  int far = add_node(m, "strip_lod1", strip(), {}, -1);
  int tiny = add_node(m, "strip_lod2", strip(), {}, -1);

  tinygltf::Skin skin;
  skin.name = "arm";
  skin.joints = {root, tip};
  // Inverse bind matrices: the inverse of each joint's rest transform.
  std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
  // Matrices are column by column, with the translation in elements 12 to 14, and follow the order
  // of skin.joints. The tip's -1 takes the strip's end from y = 2 to 1 above the joint.
  skin.inverseBindMatrices = floats(m, ibm, TINYGLTF_TYPE_MAT4, 16);
  m.skins.push_back(skin);
  m.nodes[size_t(body)].skin = 0;
  m.nodes[size_t(far)].skin = 0;
  m.nodes[size_t(tiny)].skin = 0;

  // Each clip moves one property of one node. Values must hold n floats for each time, and sampler
  // 0 is counted within this animation.
  auto clip = [&](const char* name, int node, const char* path_name, std::vector<float> times,
                  std::vector<float> values, int type, int n) {
    tinygltf::Animation a;
    a.name = name;
    tinygltf::AnimationSampler s;
    s.input = floats(m, times, TINYGLTF_TYPE_SCALAR, 1, true);
    s.output = floats(m, values, type, n);
    s.interpolation = "LINEAR";
    a.samplers.push_back(s);
    tinygltf::AnimationChannel c;
    c.sampler = 0;
    c.target_node = node;
    c.target_path = path_name;
    a.channels.push_back(c);
    m.animations.push_back(a);
  };
  // Rotations are quaternions in x, y, z, w order. A 90 degree turn about Z has z = sin 45 and w =
  // cos 45, both the square root of 0.5.
  float h = float(std::sqrt(0.5));
  clip("bend", tip, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, h, h}, TINYGLTF_TYPE_VEC4, 4);
  clip("lift", root, "translation", {0, 2}, {0, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, 3);
  return save(m, path);
}

}  // namespace modeltest
