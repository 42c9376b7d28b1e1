// renderer.cpp - OpenGL ES 3 drawing of cameras, meshes, sky, shadows and UI.
//
// Index
//   GL helpers         shader building, texture upload
//   Frame gathering    one walk over the active objects per frame
//   Batching           sort by mesh / texture / state, one instanced draw each
//   Shadows            one depth map of the sun per camera
//   Sky                a far-plane triangle
//   UI                 Dear ImGui draw data
//   Read-back          pixels and PNG files
//
// Speed matters under software rasterizers (llvmpipe): every mesh shares one
// vertex/index buffer, per-object data goes into one instance buffer uploaded
// once per pass, and state changes happen only between batches.
#include "platform/render/renderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_gpu.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/shaders.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_renderer.h"
#include "platform/world.h"

namespace eng {

// ===========================================================================
// GL helpers

namespace {

GLuint compile(GLenum kind, const char* src, const char* label) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    log_error("SHADER", "{} {} shader does not compile: {}", label,
              kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs_src, const char* fs_src, const char* label) {
  GLuint vs = compile(GL_VERTEX_SHADER, vs_src, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fs_src, label);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    log_error("SHADER", "{} program does not link: {}", label, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The texture unit of the bone palettes of skinned model parts (read by vertex shaders).
constexpr int kBoneUnit = 8;

// What every mesh program reads for one camera.
struct MeshUniforms {
  Mat4 view_proj, light_vp;
  Vec3 cam_pos, light_dir, light_color, ambient_sky, ambient_ground, fog_color;
  float fog_density = 0, shadow_strength = 0, shadow_bias = 0;
  float time = 0;             // seconds, for moving water
  Vec3 sky_top, sky_horizon;  // what water mirrors, as seen on screen
};

// One variant of the mesh program (see shaders::kMeshFragment), with its
// uniform locations looked up once.
struct MeshProgram {
  GLuint id = 0;
  GLint view_proj, light_vp, cam_pos, tex, shadow_map, light_dir, light_color, ambient_sky,
      ambient_ground, fog_color, fog_density, shadow_strength, shadow_bias, bones, time, sky_top,
      sky_horizon;
  // The terrain variant's own (-1 in the others).
  GLint splat, layers, layer_colors, splat_st, layer_scale;
  uint64_t uploaded = 0;  // the camera pass whose uniforms it holds
  bool build(const std::string& defines) {
    id =
        link(shaders::with_defines(shaders::kMeshVertex, defines + shaders::kSkinning).c_str(),
             shaders::with_lighting(shaders::with_defines(shaders::kMeshFragment, defines)).c_str(),
             "mesh");
    if (!id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    view_proj = u("u_view_proj");
    light_vp = u("u_light_vp");
    cam_pos = u("u_cam_pos");
    tex = u("u_tex");
    shadow_map = u("u_shadow_map");
    light_dir = u("u_light_dir");
    light_color = u("u_light_color");
    ambient_sky = u("u_ambient_sky");
    ambient_ground = u("u_ambient_ground");
    fog_color = u("u_fog_color");
    fog_density = u("u_fog_density");
    shadow_strength = u("u_shadow_strength");
    shadow_bias = u("u_shadow_bias");
    time = u("u_time");
    sky_top = u("u_sky_top");
    sky_horizon = u("u_sky_horizon");
    splat = u("u_splat");
    layers = u("u_layers");
    layer_colors = u("u_layer_colors");
    splat_st = u("u_splat_st");
    layer_scale = u("u_layer_scale");
    bones = u("u_bones");
    return true;
  }
  void upload(const MeshUniforms& m) {
    glUniformMatrix4fv(view_proj, 1, GL_FALSE, m.view_proj.m);
    glUniformMatrix4fv(light_vp, 1, GL_FALSE, m.light_vp.m);
    glUniform3f(cam_pos, m.cam_pos.x, m.cam_pos.y, m.cam_pos.z);
    glUniform1i(tex, 0);
    glUniform1i(shadow_map, 1);
    if (bones >= 0) glUniform1i(bones, kBoneUnit);
    glUniform3f(light_dir, m.light_dir.x, m.light_dir.y, m.light_dir.z);
    glUniform3f(light_color, m.light_color.x, m.light_color.y, m.light_color.z);
    glUniform3f(ambient_sky, m.ambient_sky.x, m.ambient_sky.y, m.ambient_sky.z);
    glUniform3f(ambient_ground, m.ambient_ground.x, m.ambient_ground.y, m.ambient_ground.z);
    glUniform3f(fog_color, m.fog_color.x, m.fog_color.y, m.fog_color.z);
    glUniform1f(fog_density, m.fog_density);
    glUniform1f(shadow_strength, m.shadow_strength);
    glUniform1f(shadow_bias, m.shadow_bias);
    glUniform1f(time, m.time);
    glUniform3f(sky_top, m.sky_top.x, m.sky_top.y, m.sky_top.z);
    glUniform3f(sky_horizon, m.sky_horizon.x, m.sky_horizon.y, m.sky_horizon.z);
  }
};

// Variant index: lit, shadowed (lit only), additive, terrain (SPLAT), skinned
// model parts (SKINNED, in the vertex shader), with a main texture (without
// one, the white default is not looked up at all), water (WATER).
// Triangle meshes this large are drawn in pieces over a grid of this many
// cells a side (see MeshPiece).
constexpr size_t kPiecesFromTriangles = 2000;
constexpr int kPieceGrid = 4;

constexpr int kVariantLit = 1, kVariantShadows = 2, kVariantAdditive = 4, kVariantSplat = 8,
              kVariantSkinned = 16, kVariantTextured = 32, kVariantWater = 64,
              kVariantVertexLight = 128, kMeshVariants = 256;

// Texture units of the terrain program: 0 and 1 are the main texture and the
// shadow map of every mesh.
constexpr int kSplatUnit = 2, kLayerUnit = 3;

struct SkyProgram {
  GLuint id = 0;
  GLint inv_view_proj, cam_pos, mode, tint, top, horizon, bottom, exponent, exposure, rotation, tex;
  bool build() {
    id = link(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    if (!id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    inv_view_proj = u("u_inv_view_proj");
    cam_pos = u("u_cam_pos");
    mode = u("u_mode");
    tint = u("u_tint");
    top = u("u_top");
    horizon = u("u_horizon");
    bottom = u("u_bottom");
    exponent = u("u_exponent");
    exposure = u("u_exposure");
    rotation = u("u_rotation");
    tex = u("u_tex");
    return true;
  }
};

// Per-instance data as the vertex shader reads it (locations 3..9, 12).
struct Instance {
  float model[16];
  float color[4];
  float uvst[4];
  float receive;
  float bone_base;  // skinned meshes: the first texel of the palette in the bone texture
};
static_assert(sizeof(Instance) == 26 * sizeof(float));

// One mesh renderer as seen this frame.
struct DrawItem {
  Mat4 model;
  Vec3 centre;
  float radius;
  const Material* material;   // null: default look
  GLuint texture;             // main texture (the white one when none)
  const GpuMesh* custom;      // a triangle mesh or model part instead of the primitive, or null
  const GpuMesh* far_custom;  // a model part's distant level of detail, or null
  const GpuMesh* tiny_custom;  // its tiny level of detail (shadow maps too), or null
  bool one_sided;              // closed surfaces: back faces culled whatever the material says
  float bone_base;            // skinned model parts: their palette in the bone texture
  PrimitiveMesh mesh;
  int layer;
  bool cast, receive;
  bool mirrored;  // a negative scale turns the triangles' winding around
};

struct MeshRange {
  GLsizei first = 0, count = 0;  // in indices
};

// What separates one batch from the next.
struct BatchKey {
  GLuint texture;
  const GpuMesh* custom;
  const Material* splat;  // a terrain material, drawn by the terrain program
  uint8_t mesh, lit, blend, double_sided, mirrored, water;  // mesh: index into ranges
  bool operator==(const BatchKey& o) const {
    return texture == o.texture && custom == o.custom && splat == o.splat && mesh == o.mesh &&
           lit == o.lit && blend == o.blend && double_sided == o.double_sided &&
           mirrored == o.mirrored && water == o.water;
  }
  bool operator<(const BatchKey& o) const {
    if (blend != o.blend) return blend < o.blend;
    if (splat != o.splat) return std::less<const Material*>()(splat, o.splat);
    if (water != o.water) return water < o.water;
    if (lit != o.lit) return lit < o.lit;
    if (double_sided != o.double_sided) return double_sided < o.double_sided;
    if (mirrored != o.mirrored) return mirrored < o.mirrored;
    if (mesh != o.mesh) return mesh < o.mesh;
    if (custom != o.custom) return std::less<const GpuMesh*>()(custom, o.custom);
    return texture < o.texture;
  }
};

struct Visible {
  BatchKey key;
  float dist2;
  uint32_t item;
};

struct Batch {
  BatchKey key;
  GLsizei first_instance, count;
};

// Six planes (a, b, c, d) from a GL clip-space view-projection matrix.
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& vp) {
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float* pl = p[i * 2 + s];
        float sign = s == 0 ? 1.f : -1.f;
        for (int c = 0; c < 4; ++c) pl[c] = row(3, c) + sign * row(i, c);
        float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        if (len > 0)
          for (float& v : std::span<float>(pl, 4)) v /= len;
      }
  }
  bool sees(Vec3 c, float r) const {
    for (auto& pl : p)
      if (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < -r) return false;
    return true;
  }
};

const float* color4(const Color& c) { return &c.r; }

GLuint make_sampler(GLint wrap_s, GLint wrap_t, GLint min_filter) {
  GLuint s = 0;
  glGenSamplers(1, &s);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap_s);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap_t);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min_filter);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return s;
}

}  // namespace

uint32_t link_program(const char* vs_src, const char* fs_src, const char* label) {
  return link(vs_src, fs_src, label);
}

// ===========================================================================
// Renderer state

struct Renderer::Impl {
  // Built on first use: most scenes need only a few of them.
  std::array<MeshProgram, kMeshVariants> mesh_programs;
  MeshUniforms mesh_uniforms;
  uint64_t camera_passes = 0;  // stamps the uniforms of each camera
  bool camera_shadows = false;
  GLuint depth_prog = 0, depth_skinned_prog = 0;
  GLint depth_view_proj = -1, depth_skinned_view_proj = -1;
  SkyProgram sky;
  SkyRenderer dome;
  double time = 0;  // the world's scaled seconds: clouds drift with them
  GLuint ui_prog = 0;
  GLint ui_proj = -1, ui_tex = -1;

  GLuint mesh_vao = 0, mesh_vbo = 0, mesh_ibo = 0, instance_vbo = 0;
  GLsizeiptr instance_capacity = 0;
  // By mesh * kMeshDetailLevels + detail.
  std::array<MeshRange, size_t(PrimitiveMesh::count) * kMeshDetailLevels> ranges{};
  GLuint sky_vao = 0;
  GLuint ui_vao = 0, ui_vbo = 0, ui_ibo = 0;
  GLuint white_tex = 0, font_tex = 0;
  // The font atlas as uploaded, to upload it again into a new context.
  std::vector<uint8_t> font_pixels;
  int font_w = 0, font_h = 0;
  GLuint repeat_sampler = 0, clamp_sampler = 0, sky_sampler = 0;
  // The 3D view below full resolution (render scale under 1), stretched over
  // the target afterwards.
  std::unique_ptr<OffscreenTarget> scaled;
  bool clouds = true;
  // Terrain layers: the nearest mip level only (half the texel reads of trilinear).
  GLuint terrain_sampler = 0;
  // GPU copies of pictures, dropped some frames after the picture is gone.
  struct GpuPicture {
    std::weak_ptr<const Picture> picture;
    GLuint id = 0;
  };
  std::unordered_map<const Picture*, GpuPicture> pictures;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  // A large mesh (the terrain) in pieces of its own over a grid, each with
  // its bounds, so the frustum leaves out what the camera does not face
  // instead of the rasterizer transforming and clipping all of it.
  struct MeshPiece {
    GpuMesh gpu;
    Vec3 centre;  // bounding sphere in the mesh's frame
    float radius = 0;
  };
  std::unordered_map<const GpuMesh*, std::vector<MeshPiece>> mesh_pieces;
  uint64_t frames = 0;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 1024;
  // What the shadow map holds this frame: the box it covers in the light's
  // frame, its projection and depth bias. A camera whose view fits inside
  // reuses it (a scope inset beside the main camera needs no pass of its own).
  struct ShadowRegion {
    bool valid = false;
    Vec3 lo, hi;  // light-space bounds
    Mat4 light_vp;
    float bias = 0;  // in shadow-map depth units
  } shadow_region;

  // Frame data, kept to avoid allocating every frame.
  std::vector<DrawItem> items;
  std::vector<Camera*> cameras;
  std::vector<Visible> visible;
  std::vector<Instance> instances;
  std::vector<Batch> batches;
  Light* sun = nullptr;
  RenderSettings* settings = nullptr;
  ParticleRenderer particles;
  const ParticleSystem* particle_system = nullptr;
  ModelGpu models;
  RenderStats* stats = nullptr;

  bool init();
  void destroy();
  void build_meshes();
  void setup_instance_attribs(GLsizeiptr base_offset);
  // Vertex and instance attribute layout of the bound VAO (vertex buffer bound).
  void bind_vertex_layout();
  GLuint texture_for(const PictureRef& p);
  const GpuMesh* mesh_for(const MeshRef& m);
  void drop_dead_pictures();
  void ensure_shadow_target();
  void gather(World& w);
  void gather_object(SceneObject* o);
  void push_model_part(DrawItem& d, const ModelPrimitive& p, const SkinnedMeshRenderer* skin,
                       const DrawItem& base, const ModelNode& n, float scale);
  // Draw items of a model's nodes from `node` down (-1: the roots), placed at
  // `base`; `skin` is the skinned renderer (null for a static model).
  void gather_model(const DrawItem& base, const ModelRef& m, int node, const ModelMaterials& mats,
                    const SkinnedMeshRenderer* skin);
  // What of a camera's view one call draws: everything, or (for an overlay
  // drawn around the view beneath it) its opaque meshes or the rest.
  enum class CameraPart { all, opaque, rest };
  // depth_lo..depth_hi: the part of the depth range the camera writes.
  void clear_camera(const Camera& cam, int w, int h, GLuint fbo);
  static bool is_overlay(const Camera& cam);
  void draw_camera(Camera& cam, int w, int h, GLuint fbo, CameraPart part = CameraPart::all,
                   bool clear = true, float depth_lo = 0.f, float depth_hi = 1.f);
  bool shadow_pass(Camera& cam, float aspect, Mat4& light_vp);
  void draw_sky(const Camera& cam, const Mat4& view_proj, const Material& sky);
  // viewport_height: the camera's height in pixels, for the level of detail
  // (shadow casters always take the rough level).
  void collect_visible(const Camera& cam, const Frustum& f, Vec3 eye, bool shadow_casters,
                       float viewport_height);
  void build_batches(size_t begin, size_t end);
  void upload_instances();
  void draw_batches(size_t begin, size_t end, bool depth_only);
  // Makes the variant current, giving it this camera's uniforms if it lacks
  // them; the variant in use, or null when it does not build.
  // per_vertex: the light may be worked out at the vertices (an opaque,
  // one-sided surface; taken only where no shadow map is read).
  MeshProgram* use_mesh_program(bool lit, bool additive, bool splat, bool skinned, bool textured,
                                bool water = false, bool per_vertex = false);
  // Binds a terrain material's splat map, and layers.
  void bind_splat(const MeshProgram& p, const Material& m);
};

MeshProgram* Renderer::Impl::use_mesh_program(bool lit, bool additive, bool splat, bool skinned,
                                              bool textured, bool water, bool per_vertex) {
  int v = (lit ? kVariantLit : 0) | (lit && camera_shadows ? kVariantShadows : 0) |
          (additive ? kVariantAdditive : 0) | (splat ? kVariantSplat : 0) |
          (skinned ? kVariantSkinned : 0) | (textured && !splat ? kVariantTextured : 0) |
          (water && lit ? kVariantWater : 0) |
          (per_vertex && lit && !water && !camera_shadows ? kVariantVertexLight : 0);
  MeshProgram& p = mesh_programs[size_t(v)];
  if (!p.id) {
    std::string defines;
    if (v & kVariantLit) defines += "#define LIT\n";
    if (v & kVariantShadows) defines += "#define SHADOWS\n";
    if (v & kVariantAdditive) defines += "#define ADDITIVE\n";
    if (v & kVariantSplat) defines += "#define SPLAT 1\n";
    if (v & kVariantSkinned) defines += "#define SKINNED\n";
    if (v & kVariantTextured) defines += "#define TEXTURED\n";
    if (v & kVariantWater) defines += "#define WATER\n";
    if (v & kVariantVertexLight) defines += "#define VERTEX_LIGHT\n";
    if (!p.build(defines)) return nullptr;
  }
  glUseProgram(p.id);
  if (p.uploaded != camera_passes) {
    p.upload(mesh_uniforms);
    p.uploaded = camera_passes;
  }
  return &p;
}

bool Renderer::Impl::init() {
  // The plain variants are built at once, so a shader fault shows at start-up.
  camera_shadows = true;
  for (bool lit : {false, true})
    for (bool textured : {false, true})
      if (!use_mesh_program(lit, false, false, false, textured)) return false;
  // Soldiers are in nearly every scene: their variant too.
  if (!use_mesh_program(true, false, false, true, true)) return false;
  if (!sky.build() || !dome.init()) return false;
  depth_prog = link(shaders::with_defines(shaders::kDepthVertex, shaders::kSkinning).c_str(),
                    shaders::kDepthFragment, "shadow");
  depth_skinned_prog =
      link(shaders::with_defines(shaders::kDepthVertex,
                                 std::string("#define SKINNED\n") + shaders::kSkinning)
               .c_str(),
           shaders::kDepthFragment, "shadow");
  if (!depth_skinned_prog) return false;
  depth_skinned_view_proj = glGetUniformLocation(depth_skinned_prog, "u_view_proj");
  glUseProgram(depth_skinned_prog);
  glUniform1i(glGetUniformLocation(depth_skinned_prog, "u_bones"), kBoneUnit);
  glUseProgram(0);
  ui_prog = link(shaders::kUiVertex, shaders::kUiFragment, "ui");
  if (!depth_prog || !ui_prog || !particles.init()) return false;
  depth_view_proj = glGetUniformLocation(depth_prog, "u_view_proj");
  ui_proj = glGetUniformLocation(ui_prog, "u_proj");
  ui_tex = glGetUniformLocation(ui_prog, "u_tex");

  build_meshes();
  glGenVertexArrays(1, &sky_vao);

  glGenVertexArrays(1, &ui_vao);
  glGenBuffers(1, &ui_vbo);
  glGenBuffers(1, &ui_ibo);
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        (void*)offsetof(ImDrawVert, pos));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        (void*)offsetof(ImDrawVert, uv));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        (void*)offsetof(ImDrawVert, col));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_tex);
  glBindTexture(GL_TEXTURE_2D, white_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Wrapping is a property of the use, not the picture: a UI icon clamps, a
  // ground texture repeats, a panorama wraps around but not over the poles.
  // Blending two mip levels costs a second look-up on every pixel; only the
  // high preset pays for it (set_quality).
  repeat_sampler = make_sampler(GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST);
  clamp_sampler = make_sampler(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR);
  sky_sampler = make_sampler(GL_REPEAT, GL_CLAMP_TO_EDGE, GL_LINEAR);
  terrain_sampler = make_sampler(GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST);
  return glGetError() == GL_NO_ERROR;
}

void Renderer::Impl::build_meshes() {
  std::vector<MeshVertex> verts;
  std::vector<uint32_t> idx;
  for (int r = 0; r < int(ranges.size()); ++r) {
    MeshGeometry d = build_primitive(PrimitiveMesh(r / kMeshDetailLevels), r % kMeshDetailLevels);
    uint32_t base = uint32_t(verts.size());
    ranges[r] = {GLsizei(idx.size()), GLsizei(d.indices.size())};
    verts.insert(verts.end(), d.vertices.begin(), d.vertices.end());
    for (uint32_t i : d.indices) idx.push_back(base + i);
  }
  glGenVertexArrays(1, &mesh_vao);
  glGenBuffers(1, &mesh_vbo);
  glGenBuffers(1, &mesh_ibo);
  glGenBuffers(1, &instance_vbo);
  glBindVertexArray(mesh_vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh_vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  bind_vertex_layout();
  glBindVertexArray(0);
}

void Renderer::Impl::bind_vertex_layout() {
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        (void*)offsetof(MeshVertex, position));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        (void*)offsetof(MeshVertex, normal));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        (void*)offsetof(MeshVertex, uv));
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  setup_instance_attribs(0);
}

// GLES 3.0 has no base-instance draws, so each batch points the instance
// attributes at its first instance.
void Renderer::Impl::setup_instance_attribs(GLsizeiptr base) {
  const GLsizei stride = sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(Instance, model) + c * 16));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(Instance, uvst)));
  glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(Instance, receive)));
  glVertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, stride,
                        (void*)(base + offsetof(Instance, bone_base)));
}

GLuint Renderer::Impl::texture_for(const PictureRef& p) {
  if (!p || p->width <= 0 || p->height <= 0 || p->rgba.size() < size_t(p->width) * p->height * 4)
    return white_tex;
  GpuPicture& g = pictures[p.get()];
  // The same address may hold a newer picture once the old one died.
  if (g.id && g.picture.lock() == p) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.picture = p;
  glBindTexture(GL_TEXTURE_2D, g.id);
  // Rows go bottom first, so texture coordinate v = 0 is the bottom of the picture.
  const int w = p->width, h = p->height;
  std::vector<uint8_t> flipped(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[size_t(y) * w * 4], &p->rgba[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return g.id;
}

// Smooth normals from the faces around each vertex (area weighted), and
// texture coordinates from X and Z.
const GpuMesh* Renderer::Impl::mesh_for(const MeshRef& m) {
  if (!m || m->triangles.size() < 3) return nullptr;
  GpuMesh& g = meshes[m.get()];
  if (g.vao && g.mesh.lock() == m) return &g;
  const size_t n = m->vertices.size();
  std::vector<MeshVertex> verts(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = m->vertices[i];
    verts[i] = {p, {}, {p.x * 0.25f, p.z * 0.25f}};
  }
  std::vector<uint32_t> idx;
  idx.reserve(m->triangles.size());
  for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
    uint32_t a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
    if (a >= n || b >= n || c >= n) continue;  // the loader checks; stay safe
    Vec3 f = cross(verts[b].position - verts[a].position, verts[c].position - verts[a].position);
    for (uint32_t v : {a, b, c}) verts[v].normal += f;
    idx.insert(idx.end(), {a, b, c});
  }
  for (auto& v : verts) v.normal = v.normal.sqr_length() > 0 ? v.normal.normalized() : Vec3::up();
  // Large meshes: the triangles ordered by grid cell (keeping their order
  // within a cell), a piece for each cell.
  std::vector<MeshPiece> pieces;
  if (idx.size() / 3 >= kPiecesFromTriangles) {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const MeshVertex& v : verts) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    const int cells = kPieceGrid * kPieceGrid;
    std::vector<std::vector<uint32_t>> cell(static_cast<size_t>(cells));
    const float sx = float(kPieceGrid) / std::max(hi.x - lo.x, 1e-3f),
                sz = float(kPieceGrid) / std::max(hi.z - lo.z, 1e-3f);
    for (size_t t = 0; t < idx.size(); t += 3) {
      Vec3 c = (verts[idx[t]].position + verts[idx[t + 1]].position + verts[idx[t + 2]].position) *
               (1.f / 3.f);
      int cx = std::clamp(int((c.x - lo.x) * sx), 0, kPieceGrid - 1),
          cz = std::clamp(int((c.z - lo.z) * sz), 0, kPieceGrid - 1);
      auto& to = cell[size_t(cz * kPieceGrid + cx)];
      to.insert(to.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    idx.clear();
    for (const auto& c : cell) {
      if (c.empty()) continue;
      MeshPiece piece;
      piece.gpu.first = GLsizei(idx.size());
      piece.gpu.count = GLsizei(c.size());
      Vec3 plo{1e30f, 1e30f, 1e30f}, phi{-1e30f, -1e30f, -1e30f};
      for (uint32_t v : c) {
        const Vec3& p = verts[v].position;
        plo = {std::min(plo.x, p.x), std::min(plo.y, p.y), std::min(plo.z, p.z)};
        phi = {std::max(phi.x, p.x), std::max(phi.y, p.y), std::max(phi.z, p.z)};
      }
      piece.centre = (plo + phi) * 0.5f;
      piece.radius = (phi - plo).length() * 0.5f;
      idx.insert(idx.end(), c.begin(), c.end());
      pieces.push_back(piece);
    }
  }
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.mesh = m;
  g.count = GLsizei(idx.size());
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  bind_vertex_layout();
  glBindVertexArray(0);
  if (pieces.empty()) {
    mesh_pieces.erase(&g);
  } else {
    for (MeshPiece& piece : pieces) {
      piece.gpu.mesh = m;
      piece.gpu.vao = g.vao;
    }
    mesh_pieces[&g] = std::move(pieces);
  }
  return &g;
}

void Renderer::Impl::drop_dead_pictures() {
  models.drop_dead();
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.mesh.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      mesh_pieces.erase(&it->second);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pictures.begin(); it != pictures.end();) {
    if (it->second.picture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = pictures.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Impl::ensure_shadow_target() {
  if (shadow_tex || shadow_size <= 0) return;
  glGenTextures(1, &shadow_tex);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size, shadow_size, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_warning("RENDER", "shadow map framebuffer incomplete; shadows are off");
    glDeleteFramebuffers(1, &shadow_fbo);
    glDeleteTextures(1, &shadow_tex);
    shadow_fbo = shadow_tex = 0;
    shadow_size = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::destroy() {
  models.destroy();
  if (depth_skinned_prog) glDeleteProgram(depth_skinned_prog);
  particles.destroy();
  dome.destroy();
  GLuint progs[] = {depth_prog, sky.id, ui_prog};
  for (GLuint p : progs)
    if (p) glDeleteProgram(p);
  for (MeshProgram& p : mesh_programs)
    if (p.id) glDeleteProgram(p.id);
  GLuint bufs[] = {mesh_vbo, mesh_ibo, instance_vbo, ui_vbo, ui_ibo};
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {mesh_vao, sky_vao, ui_vao};
  glDeleteVertexArrays(3, vaos);
  GLuint texs[] = {white_tex, font_tex, shadow_tex};
  glDeleteTextures(3, texs);
  for (auto& [pic, g] : pictures) glDeleteTextures(1, &g.id);
  for (auto& [mesh, g] : meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  GLuint samplers[] = {repeat_sampler, clamp_sampler, sky_sampler, terrain_sampler};
  glDeleteSamplers(4, samplers);
  if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
}

// ===========================================================================
// Frame gathering

namespace {
bool is_mirrored(const Mat4& t) {
  const float* m = t.m;
  float det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
              m[8] * (m[1] * m[6] - m[2] * m[5]);
  return det < 0;
}
}  // namespace

// A static model's parts sit at their rest transforms under the object (or
// under `node`, whose own transform is taken away); a skinned model's parts
// are placed by their palettes, so they take the object's transform alone and
// the bounds of the posed figure.
void Renderer::Impl::gather_model(const DrawItem& base, const ModelRef& ref, int node,
                                  const ModelMaterials& mats, const SkinnedMeshRenderer* skin) {
  const ModelGpu::Parts* parts = models.get(ref);
  if (!parts) return;
  const Model& m = *ref;
  Mat4 under = node >= 0 ? m.rest_globals[size_t(node)].inverse() : Mat4{};
  const float* bm = base.model.m;
  float scale = std::sqrt(std::max({bm[0] * bm[0] + bm[1] * bm[1] + bm[2] * bm[2],
                                    bm[4] * bm[4] + bm[5] * bm[5] + bm[6] * bm[6],
                                    bm[8] * bm[8] + bm[9] * bm[9] + bm[10] * bm[10]}));
  for (int i : m.order) {
    const ModelNode& n = m.nodes[size_t(i)];
    if (n.mesh < 0 || n.far_form) continue;
    if (node >= 0) {  // only the subtree of `node`
      int a = i;
      while (a >= 0 && a != node) a = m.nodes[size_t(a)].parent;
      if (a != node) continue;
    }
    bool skinned = m.meshes[size_t(n.mesh)].skinned;
    if (skinned != (skin != nullptr)) continue;  // each renderer draws its own kind
    DrawItem d = base;
    if (!skinned) d.model = base.model * under * m.rest_globals[size_t(i)];
    uint32_t first = parts->mesh_first[size_t(n.mesh)];
    // The distant forms' primitives stand in for the near one's, one by one.
    auto form = [&](const std::vector<GpuMesh>& of, int lod, size_t k) -> const GpuMesh* {
      if (lod < 0) return nullptr;
      size_t mesh = size_t(m.nodes[size_t(lod)].mesh);
      uint32_t f = parts->mesh_first[mesh], count = parts->mesh_first[mesh + 1] - f;
      return k < count ? &of[f + k] : nullptr;
    };
    const auto& prims = m.meshes[size_t(n.mesh)].primitives;
    for (size_t k = 0; k < prims.size(); ++k) {
      const ModelPrimitive& p = prims[k];
      d.material = mats.get(p.material);
      d.texture = texture_for(d.material ? d.material->main_texture() : nullptr);
      d.custom = &parts->primitives[first + k];
      d.far_custom = form(parts->primitives, n.far, k);
      d.tiny_custom = form(parts->primitives, n.tiny, k);
      d.one_sided = false;
      // Under a two-sided material, closed surfaces go as a one-sided item of
      // their own: culling their back faces halves what the rasterizer
      // shades of them.
      if (d.material && d.material->double_sided && !d.material->transparent()) {
        auto any = [](const GpuMesh* g) { return g && g->count > 0; };
        const GpuMesh* closed[3] = {&parts->closed[first + k], form(parts->closed, n.far, k),
                                    form(parts->closed, n.tiny, k)};
        if (any(closed[0]) || any(closed[1]) || any(closed[2])) {
          DrawItem c = d;
          c.custom = closed[0];
          c.far_custom = closed[1];
          c.tiny_custom = closed[2];
          c.one_sided = true;
          push_model_part(c, p, skin, base, n, scale);
          d.custom = &parts->open[first + k];
          d.far_custom = form(parts->open, n.far, k);
          d.tiny_custom = form(parts->open, n.tiny, k);
          if (!any(d.custom) && !any(d.far_custom) && !any(d.tiny_custom)) continue;
        }
      }
      push_model_part(d, p, skin, base, n, scale);
    }
  }
}

void Renderer::Impl::push_model_part(DrawItem& d, const ModelPrimitive& p,
                                     const SkinnedMeshRenderer* skin, const DrawItem& base,
                                     const ModelNode& n, float scale) {
  d.mesh = PrimitiveMesh::box;
  if (skin) {
    d.bone_base = base.bone_base + float(skin->skin_offset(n.skin) / 4);
  } else {
    d.centre = d.model.transform_point(p.centre);
    d.radius = p.radius * scale;
  }
  items.push_back(d);
}

void Renderer::Impl::gather_object(SceneObject* o) {
  if (!o->active_in_hierarchy()) return;
  for (Behaviour* b : o->behaviours()) {
    if (!b->is_active_and_enabled()) continue;
    const ClassInfo& ci = b->class_info();
    if (ci.is_a(&class_of<MeshRenderer>())) {
      auto* mr = static_cast<MeshRenderer*>(b);
      DrawItem d;
      d.model = o->local_to_world();
      d.layer = o->layer();
      d.cast = mr->cast_shadows;
      d.receive = mr->receive_shadows;
      d.mirrored = is_mirrored(d.model);
      d.far_custom = d.tiny_custom = nullptr;
      d.one_sided = false;
      d.bone_base = 0;
      int node;
      if (mr->drawn_model(node)) {
        gather_model(d, mr->model, node, mr->model_materials(), nullptr);
        continue;
      }
      mr->bounds(d.centre, d.radius);
      d.material = mr->draw_material();
      d.texture = texture_for(d.material ? d.material->main_texture() : nullptr);
      d.custom = mesh_for(mr->custom_mesh);
      if (mr->custom_mesh && !d.custom) continue;  // an empty mesh draws nothing
      d.mesh = mr->mesh;
      if (auto pieces = d.custom ? mesh_pieces.find(d.custom) : mesh_pieces.end();
          pieces != mesh_pieces.end()) {
        const float* mm = d.model.m;
        float scale = std::sqrt(std::max({mm[0] * mm[0] + mm[1] * mm[1] + mm[2] * mm[2],
                                          mm[4] * mm[4] + mm[5] * mm[5] + mm[6] * mm[6],
                                          mm[8] * mm[8] + mm[9] * mm[9] + mm[10] * mm[10]}));
        for (const MeshPiece& piece : pieces->second) {
          d.custom = &piece.gpu;
          d.centre = d.model.transform_point(piece.centre);
          d.radius = piece.radius * scale;
          items.push_back(d);
        }
        continue;
      }
      items.push_back(d);
    } else if (ci.is_a(&class_of<SkinnedMeshRenderer>())) {
      auto* sr = static_cast<SkinnedMeshRenderer*>(b);
      if (!sr->drawn_model()) continue;
      DrawItem d;
      d.model = o->local_to_world();
      d.layer = o->layer();
      d.cast = sr->cast_shadows;
      d.receive = sr->receive_shadows;
      d.mirrored = is_mirrored(d.model);
      d.far_custom = d.tiny_custom = nullptr;
      d.one_sided = false;
      sr->bounds(d.centre, d.radius);
      // The palette goes into this frame's bone texture; four floats a texel.
      d.bone_base = float(models.bones.size() / 4);
      models.bones.insert(models.bones.end(), sr->palette().begin(), sr->palette().end());
      gather_model(d, sr->model, -1, sr->model_materials(), sr);
    } else if (ci.is_a(&class_of<Light>())) {
      if (!sun) sun = static_cast<Light*>(b);
    } else if (ci.is_a(&class_of<RenderSettings>())) {
      if (!settings) settings = static_cast<RenderSettings*>(b);
    }
  }
  for (SceneObject* c : o->children()) gather_object(c);
}

void Renderer::Impl::gather(World& w) {
  items.clear();
  models.begin_frame();
  sun = nullptr;
  settings = nullptr;
  for (SceneObject* r : w.roots()) gather_object(r);
  if (settings && settings->sun && settings->sun->is_active_and_enabled())
    sun = settings->sun.get();
  Camera::all_cameras(w, cameras);
  time = w.time().time;
  particle_system = w.system<ParticleSystem>();
}

// ===========================================================================
// Batching

namespace {

// Objects smaller than this on screen (radius in pixels) use coarse meshes;
// shadow maps always use the rough level.
constexpr float kCoarseBelowPixels = 40.f;
// Models with a distant form (a soldier's 1k-triangle body) take it sooner:
// under this radius in pixels (a soldier some 12 units away in the hip view;
// through the scope only far beyond 150).
constexpr float kModelFarBelowPixels = 80.f;
// and their tiny form (a soldier of a few hundred triangles) under this one
// (some 90 pixels tall: the 1k form's triangles would be a few pixels each).
constexpr float kModelTinyBelowPixels = 45.f;
constexpr int kTinyDetail = 3;  // model parts only
constexpr int kShadowDetail = 2;

BatchKey key_of(const DrawItem& d, int detail) {
  const Material* m = d.material;
  BatchKey k{};
  // Model parts with a distant form take it where primitives take their
  // coarse mesh (small on screen) and in shadow maps.
  k.custom = d.custom;
  if (detail >= kShadowDetail && d.tiny_custom)
    k.custom = d.tiny_custom;
  else if (detail != 0 && d.far_custom)
    k.custom = d.far_custom;
  k.mesh = d.custom ? 0 : uint8_t(int(d.mesh) * kMeshDetailLevels + detail);
  k.texture = d.texture;
  k.lit = !m || m->shader == ShaderKind::standard || m->shader == ShaderKind::terrain ||
          m->shader == ShaderKind::water;
  k.water = m && m->shader == ShaderKind::water;
  k.splat = m && m->shader == ShaderKind::terrain ? m : nullptr;
  k.blend = m ? uint8_t(m->blend) : 0;
  // Triangle meshes of data/meshes are drawn from both sides (terrain from its
  // top only); model parts as their material says.
  k.double_sided = !d.one_sided &&
                   ((m && m->double_sided) || (d.custom && !d.custom->model_part && !k.splat));
  k.mirrored = d.mirrored;
  return k;
}

void fill_instance(Instance& in, const DrawItem& d) {
  std::memcpy(in.model, d.model.m, sizeof in.model);
  Color c = Color::white();
  Vec2 sc{1, 1}, off{0, 0};
  if (const Material* m = d.material) {
    Color a = m->get_color(prop::color), t = m->get_color(prop::tint_color);
    c = {a.r * t.r, a.g * t.g, a.b * t.b, a.a * t.a};
    sc = m->get_texture_scale(prop::main_tex);
    off = m->get_texture_offset(prop::main_tex);
  }
  std::memcpy(in.color, color4(c), sizeof in.color);
  in.uvst[0] = sc.x;
  in.uvst[1] = sc.y;
  in.uvst[2] = off.x;
  in.uvst[3] = off.y;
  in.receive = d.receive ? 1.f : 0.f;
  in.bone_base = d.bone_base;
}

}  // namespace

void Renderer::Impl::collect_visible(const Camera& cam, const Frustum& f, Vec3 eye, bool casters,
                                     float viewport_height) {
  visible.clear();
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& d = items[i];
    if (casters ? !d.cast : !cam.sees_layer(d.layer)) continue;
    if (casters && d.material && d.material->transparent()) continue;
    if (!f.sees(d.centre, d.radius)) continue;
    float dist2 = (d.centre - eye).sqr_length();
    int detail = kShadowDetail;
    if (!casters) {
      // The object's radius in pixels on this camera.
      float px = d.radius * viewport_height /
                 (2.f * std::max(cam.half_height_at(std::sqrt(dist2)), 1e-6f));
      if (d.far_custom || d.tiny_custom)
        detail = px < kModelTinyBelowPixels ? kTinyDetail : px < kModelFarBelowPixels ? 1 : 0;
      else
        detail = px < kCoarseBelowPixels ? 1 : 0;
    }
    visible.push_back({key_of(d, detail), dist2, i});
  }
}

// Sorts [begin, end) of `visible` (opaque by state, transparent far to near)
// and appends their instances and batches.
void Renderer::Impl::build_batches(size_t begin, size_t end) {
  auto first = visible.begin() + std::ptrdiff_t(begin),
       last = visible.begin() + std::ptrdiff_t(end);
  // Each part is sorted next, so the partition need not keep order (and a
  // stable one would allocate every frame).
  auto split = std::partition(first, last, [](const Visible& v) { return v.key.blend == 0; });
  // Near to far within a batch: the depth test then spares the pixels hidden
  // behind nearer ones from shading.
  std::sort(first, split, [](const Visible& a, const Visible& b) {
    if (!(a.key == b.key)) return a.key < b.key;
    return a.dist2 < b.dist2;
  });
  std::sort(split, last, [](const Visible& a, const Visible& b) { return a.dist2 > b.dist2; });
  for (auto it = first; it != last; ++it) {
    if (batches.empty() || !(batches.back().key == it->key) ||
        batches.back().first_instance + batches.back().count != GLsizei(instances.size()))
      batches.push_back({it->key, GLsizei(instances.size()), 0});
    instances.emplace_back();
    fill_instance(instances.back(), items[it->item]);
    ++batches.back().count;
  }
}

void Renderer::Impl::upload_instances() {
  GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(Instance));
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  if (bytes > instance_capacity) {
    instance_capacity = std::max<GLsizeiptr>(bytes * 2, 64 * 1024);
    glBufferData(GL_ARRAY_BUFFER, instance_capacity, nullptr, GL_DYNAMIC_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for earlier draws.
    glBufferData(GL_ARRAY_BUFFER, instance_capacity, nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

void Renderer::Impl::draw_batches(size_t begin, size_t end, bool depth_only) {
  GLuint vao = mesh_vao;
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
  int cull = -1, blend = -1, mirrored = 0;
  // The program in use: lit, additive, terrain material.
  int lit = -1, additive = -1, skinned = 0, textured = -1, water = 0, per_vertex = -1;
  const Material* program_splat = nullptr;
  MeshProgram* program = nullptr;
  glFrontFace(GL_CW);
  // Shadow maps take both sides: a thin wall or a quad casts from any angle.
  if (depth_only) glDisable(GL_CULL_FACE);
  GLuint bound_tex = ~0u;
  const Material* splat = nullptr;
  bool used_splat = false;
  if (!depth_only) glBindSampler(0, repeat_sampler);
  for (size_t i = begin; i < end; ++i) {
    const Batch& b = batches[i];
    if (b.key.mirrored != mirrored) {
      mirrored = b.key.mirrored;
      glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    if (int want = b.key.double_sided ? 0 : 1; !depth_only && want != cull) {
      cull = want;
      if (cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    if (!depth_only) {
      if (b.key.blend != blend) {
        blend = b.key.blend;
        if (blend == int(BlendMode::opaque)) {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        } else {
          glEnable(GL_BLEND);
          glDepthMask(GL_FALSE);
          if (blend == int(BlendMode::additive))
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
          else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        }
      }
      int want_additive = b.key.blend == uint8_t(BlendMode::additive);
      int want_skinned = b.key.custom && b.key.custom->skinned;
      int want_textured = b.key.texture != white_tex;
      // Light at the vertices for opaque one-sided surfaces: a two-sided one
      // turns its normal per pixel, a blended one keeps its colour's alpha.
      int want_per_vertex = !b.key.double_sided && b.key.blend == uint8_t(BlendMode::opaque);
      if (b.key.lit != lit || want_additive != additive || want_skinned != skinned ||
          want_textured != textured || b.key.water != water || want_per_vertex != per_vertex ||
          (b.key.splat != nullptr) != (program_splat != nullptr) || !program) {
        water = b.key.water;
        lit = b.key.lit;
        additive = want_additive;
        skinned = want_skinned;
        textured = want_textured;
        per_vertex = want_per_vertex;
        program = use_mesh_program(lit, additive, b.key.splat, skinned, textured, water, per_vertex);
        program_splat = nullptr;
      }
      if (!program) continue;
      if (b.key.splat != program_splat) {
        program_splat = splat = b.key.splat;
        if (splat) {
          bind_splat(*program, *splat);
          used_splat = true;
        }
      }
      GLuint tex = b.key.texture;
      if (tex != bound_tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        bound_tex = tex;
      }
    }
    if (GLuint want = b.key.custom ? b.key.custom->vao : mesh_vao; want != vao) {
      vao = want;
      glBindVertexArray(vao);
    }
    if (int want = b.key.custom && b.key.custom->skinned; depth_only && want != skinned) {
      skinned = want;
      glUseProgram(skinned ? depth_skinned_prog : depth_prog);
    }
    setup_instance_attribs(GLsizeiptr(b.first_instance) * GLsizeiptr(sizeof(Instance)));
    const MeshRange r =
        b.key.custom ? MeshRange{b.key.custom->first, b.key.custom->count} : ranges[b.key.mesh];
    glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                            (void*)(uintptr_t(r.first) * sizeof(uint32_t)), b.count);
    ++stats->draw_calls;
    stats->instances += b.count;
  }
  if (used_splat) {
    for (int u = kSplatUnit; u <= kLayerUnit; ++u) {
      glActiveTexture(GLenum(GL_TEXTURE0 + u));
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindSampler(GLuint(u), 0);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  if (depth_only && skinned) glUseProgram(depth_prog);
}

void Renderer::Impl::bind_splat(const MeshProgram& p, const Material& m) {
  auto bind = [&](int unit, GLint loc, Name prop, GLuint sampler) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_for(m.get_texture(prop)));
    glBindSampler(GLuint(unit), sampler);
    glUniform1i(loc, unit);
  };
  bind(kSplatUnit, p.splat, prop::splat, clamp_sampler);
  bind(kLayerUnit, p.layers, prop::layers, terrain_sampler);
  glActiveTexture(GL_TEXTURE0);
  Vec2 ss = m.get_texture_scale(prop::splat), so = m.get_texture_offset(prop::splat);
  glUniform4f(p.splat_st, ss.x, ss.y, so.x, so.y);
  glUniform1f(p.layer_scale, m.get_texture_scale(prop::layers).x);
  // Doubled: a layer's brightness channel holds its own colour at 0.5.
  float colors[16] = {};
  for (int i = 0; i < 4; ++i) {
    Color c = m.get_color(prop::layer_colors[i]);
    colors[i * 4] = 2 * c.r, colors[i * 4 + 1] = 2 * c.g, colors[i * 4 + 2] = 2 * c.b;
  }
  glUniformMatrix4fv(p.layer_colors, 1, GL_FALSE, colors);
}

// ===========================================================================
// Shadows

// Renders the sun's depth over the part of the camera's view within the
// shadow distance; false when there is nothing to shadow.
bool Renderer::Impl::shadow_pass(Camera& cam, float aspect, Mat4& light_vp) {
  if (!sun || sun->shadows == LightShadows::none || shadow_size <= 0) return false;
  ensure_shadow_target();
  if (!shadow_tex) return false;
  // The slice of the view the map covers: out to the shadow distance, and
  // farther for a zoomed-in view (a scope looks at targets 40-150 units off,
  // magnified), up to four times as far.
  float dist = settings ? settings->shadow_distance : 80.f;
  if (!cam.orthographic) {
    const float half_fov = std::clamp(cam.field_of_view, 0.01f, 179.f) * 0.5f * kDeg2Rad;
    dist *= std::clamp(std::tan(22.5f * kDeg2Rad) / std::tan(half_fov), 1.f, 4.f);
  }
  float n = std::max(cam.near_clip_plane, 0.01f);
  float f = std::min(cam.far_clip_plane, dist);
  if (f <= n) return false;

  Vec3 dir = sun->direction().normalized();
  if (dir.sqr_length() < 0.5f) dir = {0, -1, 0};
  Quat rot = Quat::look_rotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
  Mat4 light_view = Mat4::trs({}, rot, Vec3::one()).inverse();
  // The slice's corners in the light's frame, boxed: a narrow view gets a
  // narrow box, so its shadows stay sharp.
  const SceneObject* co = cam.object();
  const Vec3 eye = co->position(), fwd = co->forward(), right = co->rotation() * Vec3::right(),
             up = co->rotation() * Vec3::up();
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (float d : {n, f}) {
    const float hh = cam.half_height_at(d), hw = hh * aspect;
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) {
        Vec3 p = light_view.transform_point(eye + fwd * d + right * (sx * hw) + up * (sy * hh));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
  }
  if (shadow_region.valid && lo.x >= shadow_region.lo.x && lo.y >= shadow_region.lo.y &&
      lo.z >= shadow_region.lo.z && hi.x <= shadow_region.hi.x && hi.y <= shadow_region.hi.y &&
      hi.z <= shadow_region.hi.z) {
    light_vp = shadow_region.light_vp;
    return true;
  }
  // Sizes grow in steps of 10 % and the box moves in whole texels, so the
  // shadows neither swim as the view turns nor crawl as it moves.
  auto stepped = [](float e) {
    return std::pow(1.1f, std::ceil(std::log(std::max(e, 1.f)) / std::log(1.1f)));
  };
  const float wx = stepped(hi.x - lo.x), wy = stepped(hi.y - lo.y);
  const float tx = wx / float(shadow_size), ty = wy / float(shadow_size);
  const float cx = std::floor((lo.x + hi.x) * 0.5f / tx) * tx,
              cy = std::floor((lo.y + hi.y) * 0.5f / ty) * ty;
  const float back = 150.f;  // casters behind the slice (towers, hills) still cast
  Vec3 rlo{cx - wx * 0.5f, cy - wy * 0.5f, lo.z - back}, rhi{cx + wx * 0.5f, cy + wy * 0.5f, hi.z};
  Mat4 proj = Mat4::ortho(rlo.x, rhi.x, rlo.y, rhi.y, rlo.z, rhi.z);
  light_vp = proj * light_view;
  // Depth bias: one and a half of the coarser texel side, in depth units.
  const float bias = 1.5f * std::max(tx, ty) / std::max(rhi.z - rlo.z, 1e-3f);
  const Vec3 centre = eye + fwd * (0.5f * (n + f));

  Frustum lf(light_vp);
  collect_visible(cam, lf, centre, true, 0);
  instances.clear();
  batches.clear();
  build_batches(0, visible.size());
  upload_instances();

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glViewport(0, 0, shadow_size, shadow_size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.f);
  glUseProgram(depth_skinned_prog);
  glUniformMatrix4fv(depth_skinned_view_proj, 1, GL_FALSE, light_vp.m);
  glUseProgram(depth_prog);
  glUniformMatrix4fv(depth_view_proj, 1, GL_FALSE, light_vp.m);
  draw_batches(0, batches.size(), true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats->shadow_passes;
  shadow_region = {true, rlo, rhi, light_vp, bias};
  return true;
}

// ===========================================================================
// Sky

void Renderer::Impl::draw_sky(const Camera& cam, const Mat4& view_proj, const Material& m) {
  glUseProgram(sky.id);
  Mat4 inv = view_proj.inverse();
  glUniformMatrix4fv(sky.inv_view_proj, 1, GL_FALSE, inv.m);
  Vec3 eye = cam.object()->position();
  glUniform3f(sky.cam_pos, eye.x, eye.y, eye.z);
  const PictureRef pano = m.main_texture();
  int mode = pano && pano->width > 0 ? 2 : m.has_property(prop::top_color) ? 1 : 0;
  glUniform1i(sky.mode, mode);
  Color tint = m.has_property(prop::tint) ? m.get_color(prop::tint) : m.get_color(prop::color);
  glUniform4fv(sky.tint, 1, color4(tint));
  Color top = m.get_color(prop::top_color), hor = m.get_color(prop::horizon_color),
        bot = m.has_property(prop::bottom_color) ? m.get_color(prop::bottom_color) : hor;
  glUniform4fv(sky.top, 1, color4(top));
  glUniform4fv(sky.horizon, 1, color4(hor));
  glUniform4fv(sky.bottom, 1, color4(bot));
  glUniform1f(sky.exponent, std::max(m.get_float(prop::exponent, 1.f), 0.01f));
  glUniform1f(sky.exposure, m.get_float(prop::exposure, 1.f));
  glUniform1f(sky.rotation, m.get_float(prop::rotation, 0.f) * kDeg2Rad);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_for(mode == 2 ? pano : nullptr));
  glBindSampler(0, sky_sampler);
  glUniform1i(sky.tex, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(sky_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindSampler(0, 0);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
}

// ===========================================================================
// One camera

// Clears the camera's pixels as its flags say (depth at its full range).
void Renderer::Impl::clear_camera(const Camera& cam, int w, int h, GLuint fbo) {
  PixelRect pr = pixel_rect_for(cam.rect, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glScissor(pr.x, pr.y, pr.width, pr.height);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (cam.clear_flags) {
    case CameraClearFlags::skybox:
      // The sky is drawn over every pixel the meshes leave: the colour needs
      // no clearing first.
      if (settings && settings->skybox_material()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      }
      [[fallthrough]];
    case CameraClearFlags::solid_color: {
      Color bg = cam.background_color;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::nothing:
      break;
  }
}

// A short-sighted camera drawn over another view (the first-person weapon).
bool Renderer::Impl::is_overlay(const Camera& cam) {
  return (cam.clear_flags == CameraClearFlags::depth ||
          cam.clear_flags == CameraClearFlags::nothing) &&
         cam.far_clip_plane <= 20.f;
}

void Renderer::Impl::draw_camera(Camera& cam, int w, int h, GLuint fbo, CameraPart part,
                                 bool clear, float depth_lo, float depth_hi) {
  PixelRect pr = pixel_rect_for(cam.rect, w, h);
  if (pr.width <= 0 || pr.height <= 0) return;
  float aspect = float(pr.width) / float(pr.height);
  Mat4 view_proj = cam.projection_matrix(aspect) * cam.view_matrix();
  Vec3 eye = cam.object()->position();

  Mat4 light_vp;
  // A short-sighted camera drawn over another view (the first-person weapon)
  // takes no sun shadows: nothing in its few units casts any worth the cost
  // of a look-up on every pixel it covers.
  bool shadows = !is_overlay(cam) && shadow_pass(cam, aspect, light_vp);

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(pr.x, pr.y, pr.width, pr.height);
  glScissor(pr.x, pr.y, pr.width, pr.height);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDepthRangef(depth_lo, depth_hi);
  const Material* sky_mat = settings ? settings->skybox_material() : nullptr;
  if (clear) clear_camera(cam, w, h, fbo);

  Frustum f(view_proj);
  collect_visible(cam, f, eye, false, float(pr.height));
  instances.clear();
  batches.clear();
  build_batches(0, visible.size());
  upload_instances();

  MeshUniforms& mu = mesh_uniforms;
  mu.view_proj = view_proj;
  mu.light_vp = light_vp;
  mu.cam_pos = eye;
  // Colours are authored as seen; the lit shaders add up their squares.
  const RenderSettings defaults;
  const RenderSettings& rs = settings ? *settings : defaults;
  Color amb = rs.ambient_light;
  auto lin = [](Color c, Color tint) {
    return Vec3{c.r * c.r * tint.r, c.g * c.g * tint.g, c.b * c.b * tint.b};
  };
  mu.ambient_sky = lin(amb, rs.ambient_sky_tint);
  mu.ambient_ground = lin(amb, rs.ambient_ground_tint);
  if (sun) {
    Color lc = sun->color;
    float k = std::max(sun->intensity, 0.f);
    mu.light_dir = -sun->direction().normalized();
    mu.light_color = lin(lc, {k, k, k, 1});
    mu.shadow_strength = clamp01(sun->shadow_strength);
  } else {
    mu.light_dir = {0, 1, 0};
    mu.light_color = {};
    mu.shadow_strength = 0;
  }
  mu.shadow_bias = shadows ? shadow_region.bias : 0.f;
  if (settings && settings->fog) {
    Color fc = settings->fog_color;
    mu.fog_color = {fc.r, fc.g, fc.b};
    mu.fog_density = std::max(settings->fog_density, 0.f);
  } else {
    mu.fog_color = {};
    mu.fog_density = 0;
  }
  camera_shadows = shadows;
  mu.time = float(std::fmod(time, 3600.0));
  // Water mirrors the sky: its gradient's colours, or the fog's without one.
  const Material* sky_look = settings ? settings->skybox_material() : nullptr;
  if (sky_look && sky_look->has_property(prop::top_color)) {
    Color t = sky_look->get_color(prop::top_color), hz = sky_look->get_color(prop::horizon_color);
    mu.sky_top = {t.r, t.g, t.b};
    mu.sky_horizon = {hz.r, hz.g, hz.b};
  } else {
    Color c = settings && settings->fog ? settings->fog_color : Color{0.6f, 0.7f, 0.8f, 1};
    mu.sky_top = mu.sky_horizon = {c.r, c.g, c.b};
  }
  ++camera_passes;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadow_tex : 0);
  glActiveTexture(GL_TEXTURE0);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  size_t opaque = size_t(std::find_if(batches.begin(), batches.end(),
                                      [](const Batch& b) { return b.key.blend != 0; }) -
                         batches.begin());
  if (part != CameraPart::rest) draw_batches(0, opaque, false);
  if (part == CameraPart::opaque) {
    glDepthRangef(0.f, 1.f);
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The sky goes after the opaque meshes: the depth test then shades only the
  // pixels nothing covers, which matters when every pixel costs CPU time.
  if (cam.clear_flags == CameraClearFlags::skybox && sky_mat && part == CameraPart::all) {
    const PictureRef pano = sky_mat->main_texture();
    if (sky_mat->has_property(prop::top_color) && !(pano && pano->width > 0)) {
      SkyRenderer::Sun ss;
      if (sun) {
        float k = std::max(sun->intensity, 0.f);
        ss = {-sun->direction().normalized(),
              {sun->color.r * k, sun->color.g * k, sun->color.b * k, 1},
              true};
      }
      SkyRenderer::Haze hz;
      if (settings && settings->fog) hz = {settings->fog_color, 1.f};
      dome.draw(*sky_mat, view_proj, eye, ss, hz, time, clouds);
    } else {
      draw_sky(cam, view_proj, *sky_mat);
    }
  }
  draw_batches(opaque, batches.size(), false);
  if (particle_system) {
    ParticleRenderer::Lighting pl{amb, {0, 0, 0, 0}};
    if (sun) {
      float k = std::max(sun->intensity, 0.f) * 0.6f;
      pl.light = {std::min(amb.r + sun->color.r * k, 1.2f),
                  std::min(amb.g + sun->color.g * k, 1.2f),
                  std::min(amb.b + sun->color.b * k, 1.2f)};
    }
    if (settings && settings->fog)
      pl.fog = {settings->fog_color.r, settings->fog_color.g, settings->fog_color.b,
                std::max(settings->fog_density, 0.f)};
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    particles.draw(*particle_system, cam, view_proj, pl, *stats);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, 0);
  glDisable(GL_SCISSOR_TEST);
  glDepthRangef(0.f, 1.f);
  ++stats->cameras;
}

// ===========================================================================
// Public interface

Renderer::Renderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

Renderer::~Renderer() {
  if (impl_) impl_->destroy();
}

std::unique_ptr<Renderer> Renderer::create() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    log_error("RENDER", "no current OpenGL context");
    return nullptr;
  }
  if (!std::strstr(version, "OpenGL ES 3") && !std::strstr(version, "OpenGL ES 4")) {
    log_error("RENDER", "OpenGL ES 3 needed, the context offers \"{}\"", version);
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  if (!r->impl_->init()) {
    log_error("RENDER", "renderer set-up failed");
    return nullptr;
  }
  log_debug("RENDER", "{} on {}", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return r;
}

bool Renderer::reset() {
  // In a new context the old names mean nothing, and deleting them there is
  // harmless as long as nothing new has been made yet; in the old context
  // (still alive) it frees them.
  impl_->destroy();
  // A program name unknown to the new context is an error there; no harm done.
  while (glGetError() != GL_NO_ERROR) {
  }
  auto fresh = std::make_unique<Impl>();
  fresh->stats = &stats_;
  fresh->time = impl_->time;
  fresh->shadow_size = impl_->shadow_size;
  fresh->clouds = impl_->clouds;
  fresh->font_pixels = std::move(impl_->font_pixels);
  fresh->font_w = impl_->font_w;
  fresh->font_h = impl_->font_h;
  impl_ = std::move(fresh);
  if (!impl_->init()) {
    log_error("RENDER", "the renderer could not be rebuilt in the new context");
    return false;
  }
  glSamplerParameteri(impl_->repeat_sampler, GL_TEXTURE_MIN_FILTER,
                      quality_.blended_mips() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  impl_->particles.set_thinned(quality_.preset == QualityPreset::low);
  if (!impl_->font_pixels.empty()) {
    std::vector<uint8_t> px = std::move(impl_->font_pixels);
    set_font_atlas(px.data(), impl_->font_w, impl_->font_h);
  }
  log_debug("RENDER", "GL objects rebuilt in a new context");
  return true;
}

void Renderer::set_shadow_map_size(int texels) {
  Impl& m = *impl_;
  if (m.shadow_tex) glDeleteTextures(1, &m.shadow_tex);
  if (m.shadow_fbo) glDeleteFramebuffers(1, &m.shadow_fbo);
  m.shadow_tex = m.shadow_fbo = 0;
  m.shadow_size = std::clamp(texels, 0, 4096);
}

void Renderer::render_world(World& world, int w, int h, uint32_t fbo) {
  Impl& m = *impl_;
  stats_ = {};
  if (++m.frames % 300 == 0) m.drop_dead_pictures();

  m.gather(world);
  m.models.upload_bones();
  glActiveTexture(GL_TEXTURE0 + kBoneUnit);
  glBindTexture(GL_TEXTURE_2D, m.models.bone_texture() ? m.models.bone_texture() : m.white_tex);
  glActiveTexture(GL_TEXTURE0);
  m.shadow_region.valid = false;
  stats_.shadow_map_size = m.shadow_size;
  // Below scale 1 the cameras draw into a smaller target of their own.
  int sw = w, sh = h;
  GLuint target = fbo;
  if (quality_.render_scale < 1.f && !m.cameras.empty()) {
    sw = std::max(1, int(std::lround(float(w) * quality_.render_scale)));
    sh = std::max(1, int(std::lround(float(h) * quality_.render_scale)));
    if (!m.scaled || m.scaled->width() != sw || m.scaled->height() != sh)
      m.scaled = std::make_unique<OffscreenTarget>(sw, sh);
    if (m.scaled->ok()) {
      target = m.scaled->framebuffer();
    } else {
      sw = w;
      sh = h;
    }
  }
  stats_.scene_width = sw;
  stats_.scene_height = sh;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  if (m.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  for (size_t i = 0; i < m.cameras.size(); ++i) {
    Camera& cam = *m.cameras[i];
    // A view with an overlay right above it (the world under the
    // first-person weapon): the overlay's opaque meshes go first, into the
    // front sliver of the depth range, so that the view's pixels hidden
    // behind the weapon fail the depth test instead of being shaded and then
    // painted over; the view follows in the rest of the range, then the
    // overlay's see-through parts (its muzzle flash) on top.
    Camera* over = i + 1 < m.cameras.size() ? m.cameras[i + 1] : nullptr;
    if (over && Impl::is_overlay(*over) && !Impl::is_overlay(cam) &&
        (cam.clear_flags == CameraClearFlags::skybox ||
         cam.clear_flags == CameraClearFlags::solid_color) &&
        pixel_rect_for(over->rect, sw, sh) == pixel_rect_for(cam.rect, sw, sh)) {
      constexpr float kOverlayDepth = 1.f / 64.f;
      m.clear_camera(cam, sw, sh, target);
      m.draw_camera(*over, sw, sh, target, Impl::CameraPart::opaque, false, 0.f, kOverlayDepth);
      m.draw_camera(cam, sw, sh, target, Impl::CameraPart::all, false, kOverlayDepth, 1.f);
      m.draw_camera(*over, sw, sh, target, Impl::CameraPart::rest, false, 0.f, kOverlayDepth);
      ++i;
      continue;
    }
    m.draw_camera(cam, sw, sh, target);
  }
  glBindVertexArray(0);
  if (target != fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
}

void Renderer::set_quality(const GraphicsQuality& q) {
  Impl& m = *impl_;
  quality_ = GraphicsQuality::from_stored(int(q.preset), q.render_scale);
  if (quality_.shadow_map_size() != m.shadow_size) set_shadow_map_size(quality_.shadow_map_size());
  glSamplerParameteri(m.repeat_sampler, GL_TEXTURE_MIN_FILTER,
                      quality_.blended_mips() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  m.clouds = quality_.clouds();
  m.particles.set_thinned(quality_.preset == QualityPreset::low);
  if (quality_.render_scale >= 1.f) m.scaled.reset();
}

// ===========================================================================
// UI

void* Renderer::set_font_atlas(const unsigned char* rgba, int w, int h) {
  Impl& m = *impl_;
  if (!m.font_tex) glGenTextures(1, &m.font_tex);
  m.font_pixels.assign(rgba, rgba + size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4);
  m.font_w = w;
  m.font_h = h;
  glBindTexture(GL_TEXTURE_2D, m.font_tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return font_texture_id();
}

void* Renderer::font_texture_id() const {
  return reinterpret_cast<void*>(uintptr_t(impl_->font_tex));
}

void* Renderer::ui_texture(const PictureRef& p) {
  return reinterpret_cast<void*>(uintptr_t(impl_->texture_for(p)));
}

void Renderer::draw_ui(const ImDrawData* dd, int w, int h, uint32_t fbo) {
  if (!dd || dd->CmdListsCount == 0) return;
  Impl& m = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The UI blends colour only: the target's alpha stays as the view left it
  // (opaque), and the plain blend is the rasterizer's cheaper one.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(m.ui_prog);
  glUniform1i(m.ui_tex, 0);
  // ImGui's y runs down from the top; clip space y runs up.
  float L = dd->DisplayPos.x, R = L + dd->DisplaySize.x, T = dd->DisplayPos.y,
        B = T + dd->DisplaySize.y;
  const float proj[16] = {2 / (R - L), 0, 0, 0,  0, 2 / (T - B),       0,
                          0,           0, 0, -1, 0, (R + L) / (L - R), (T + B) / (B - T),
                          0,           1};
  glUniformMatrix4fv(m.ui_proj, 1, GL_FALSE, proj);
  glBindVertexArray(m.ui_vao);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, m.clamp_sampler);
  const GLenum idx_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < dd->CmdListsCount; ++n) {
    const ImDrawList* cl = dd->CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, m.ui_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cl->VtxBuffer.Size * sizeof(ImDrawVert)),
                 cl->VtxBuffer.Data, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ui_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cl->IdxBuffer.Size * sizeof(ImDrawIdx)),
                 cl->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : cl->CmdBuffer) {
      if (cmd.UserCallback) continue;
      ImVec4 c = cmd.ClipRect;
      float x0 = c.x - L, y0 = c.y - T, x1 = c.z - L, y1 = c.w - T;
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(int(x0), int(float(h) - y1), int(x1 - x0), int(y1 - y0));
      GLuint tex = GLuint(reinterpret_cast<uintptr_t>(cmd.TextureId));
      glBindTexture(GL_TEXTURE_2D, tex ? tex : m.white_tex);
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), idx_type,
                     (void*)(uintptr_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindSampler(0, 0);
  glBindVertexArray(0);
}

// ===========================================================================
// Offscreen targets and read-back

OffscreenTarget::OffscreenTarget(int w, int h) : w_(std::max(w, 1)), h_(std::max(h, 1)) {
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w_, h_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w_, h_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok_) log_error("RENDER", "offscreen framebuffer {} x {} is incomplete", w_, h_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
}

void Renderer::read_pixels(uint32_t fbo, int w, int h, std::vector<uint8_t>& rgba) {
  rgba.assign(size_t(w) * size_t(h) * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom; pictures start at the top.
  std::vector<uint8_t> row(size_t(w) * 4);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &rgba[size_t(y) * w * 4];
    uint8_t* b = &rgba[size_t(h - 1 - y) * w * 4];
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void Renderer::finish() { glFinish(); }

bool Renderer::write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) {
    log_error("RENDER", "nothing to write to {}", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    log_error("RENDER", "cannot write {}", path);
    return false;
  }
  return true;
}

}  // namespace eng
