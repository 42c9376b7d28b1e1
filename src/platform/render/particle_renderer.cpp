// particle_renderer.cpp - instanced particle quads and their atlas.
#include "platform/render/particle_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace eng {

namespace {

// Draws particles as instanced quads textured from an atlas that is computed once at start-up.
// Each frame, draw() copies the visible particles into one instance array in the order marks,
// alpha particles from far to near, additive particles, then draws it as two ranges with different
// blending. The vertex shader turns each quad to face the camera, follow its motion or lie on a
// surface, and picks its atlas cell. init() must succeed before draw() does anything, and the
// packed instance layout must stay in step with the shader inputs.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
layout(location = 3) in vec4 i_axis;
layout(location = 4) in vec4 i_misc;
uniform mat4 u_view_proj;
uniform vec3 u_cam_pos;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
out vec2 v_uv;
out vec4 v_color;
out float v_dist;
void main() {
  vec3 c = i_pos_size.xyz;
  float s = i_pos_size.w;
  float cr = cos(i_misc.x), sr = sin(i_misc.x);
  vec3 right, up;
  if (i_misc.z > 1.5) {
    // Flat on a surface across its normal, turned by the rotation.
    vec3 n = normalize(i_axis.xyz);
    vec3 t = abs(n.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 a = normalize(cross(t, n));
    vec3 b = cross(n, a);
    right = (a * cr + b * sr) * s;
    up = (b * cr - a * sr) * s;
  } else if (i_misc.z > 0.5) {
    // Along its motion, as wide as its size, turned to face the camera.
    vec3 d = i_axis.xyz;
    vec3 across = cross(d, u_cam_pos - c);
    float l = length(across);
    across = l > 1e-5 ? across / l : u_cam_right;
    right = across * s;
    up = d * (s + i_axis.w);
  } else {
    right = (u_cam_right * cr + u_cam_up * sr) * s;
    up = (u_cam_up * cr - u_cam_right * sr) * s;
  }
  vec3 wp = c + right * a_corner.x + up * a_corner.y;
  float cell = i_misc.y;
  vec2 cell_xy = vec2(mod(cell, 4.0), floor(cell / 4.0));
  v_uv = (cell_xy + a_corner + 0.5) / vec2(4.0, 2.0);
  v_color = i_color;
  v_dist = length(wp - u_cam_pos);
  gl_Position = u_view_proj * vec4(wp, 1.0);
}
)";

// The fog's alpha is its density: 0.02 at distance 50 leaves exp(-1), about 0.37 of the particle's
// colour. Alpha particles are lit and mix towards the fog colour, while additive ones ignore the
// light and fade to nothing, as adding fog colour would brighten the scene. Their output alpha of
// 0 leaves the target's alpha unchanged.
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_dist;
uniform sampler2D u_tex;
uniform vec3 u_light;
uniform vec4 u_fog;
uniform int u_additive;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv) * v_color;
  float f = exp(-u_fog.a * v_dist);
  if (u_additive == 1) {
    // Premultiplied, so the blend adds light; fog swallows it with distance.
    o_color = vec4(t.rgb * t.a * f, 0.0);
  } else {
    o_color = vec4(mix(u_fog.rgb, t.rgb * u_light, f), t.a);
  }
}
)";

// ---------------------------------------------------------------- the atlas

// Smooth value noise on a lattice of `period` cells (wraps), 0..1.
float hash2(int x, int y, int seed) {
  // Unsigned arithmetic wraps, so negative lattice points are valid, and the same point and seed
  // give the same value each time.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
}
// Blends the hashes of the four surrounding lattice points. floor keeps the fraction in 0..1 for
// negative input: -0.3 falls in cell -1 at 0.7. Easing the fractions flattens the slope at lattice
// points, which hides the grid.
float noise(float x, float y, int seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - float(xi), fy = y - float(yi);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed), c = hash2(xi, yi + 1, seed),
        d = hash2(xi + 1, yi + 1, seed);
  return lerp_unclamped(lerp_unclamped(a, b, fx), lerp_unclamped(c, d, fx), fy);
}
// Four octaves, each at twice the frequency and half the strength of the one before. The strengths
// add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, so the division brings the range back to 0..1.
// Octaves use seeds `seed` to `seed + 3`.
float fbm(float x, float y, int seed) {
  float sum = 0, amp = 0.5f;
  for (int o = 0; o < 4; ++o, x *= 2, y *= 2, amp *= 0.5f) sum += amp * noise(x, y, seed + o);
  return sum / 0.9375f;
}
// The edges may be given in falling order, which the shapes use to fade outwards: smooth(1, 0.85,
// r) is 1 up to r = 0.85 and 0 from r = 1. They must differ, or this divides by zero.
float smooth(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

struct Texel {
  float r, g, b, a;
};

// One cell's texel at (x, y) in -1..1 (y up).
Texel shape_texel(ParticleShape s, float x, float y) {
  float r = std::sqrt(x * x + y * y);
  float ang = std::atan2(y, x);
  switch (s) {
    case ParticleShape::soft: {
      // The Gaussian alone is still about 0.011 at r = 1, so the second factor brings it to zero
      // and leaves no visible rim.
      float a = std::exp(-r * r * 4.5f) * smooth(1.f, 0.85f, r);
      return {1, 1, 1, a};
    }
    case ParticleShape::smoke: {
      float n = fbm(x * 2.2f + 7, y * 2.2f + 3, 11);
      // Noise moves the radius by up to 0.275 either way before the fade, which makes the outline
      // ragged instead of round.
      float edge = smooth(1.f, 0.25f, r + (n - 0.5f) * 0.55f);
      float shade = 0.78f + 0.22f * fbm(x * 3 + 1, y * 3 + 5, 23) + 0.08f * y;
      return {shade, shade, shade, edge * (0.55f + 0.45f * n)};
    }
    case ParticleShape::spark: {
      // The streak runs along y because the vertex shader lays the quad's y axis along the motion
      // of velocity-aligned particles.
      float a = std::exp(-x * x * 40.f) * smooth(1.f, 0.2f, std::fabs(y));
      float core = std::exp(-x * x * 160.f);
      return {1, 0.9f + 0.1f * core, 0.7f + 0.3f * core, a};
    }
    case ParticleShape::flare: {
      // A hot core with four long and four short petals (a muzzle flash seen head on).
      float petals = std::pow(std::fabs(std::cos(ang * 2)), 12.f) * smooth(1.f, 0.1f, r) +
                     0.5f * std::pow(std::fabs(std::cos(ang * 2 + 0.785f)), 16.f) *
                         smooth(0.7f, 0.05f, r);
      float jag = 0.75f + 0.25f * noise(ang * 3 + 10, r * 6, 5);
      float core = std::exp(-r * r * 14.f);
      float a = std::min(1.f, core + petals * jag + 0.35f * std::exp(-r * r * 3.f));
      return {1, 0.85f + 0.15f * core, 0.55f + 0.45f * core, a * smooth(1.f, 0.9f, r)};
    }
    case ParticleShape::chunk: {
      // A hard-edged irregular shard, lit from above.
      float edge = 0.62f + 0.22f * (noise(ang * 1.3f + 4, 0, 31) - 0.5f) * 2.f;
      float a = smooth(edge + 0.04f, edge - 0.04f, r);
      float shade = 0.7f + 0.3f * clamp01(0.5f + 0.6f * y) - 0.15f * fbm(x * 4, y * 4, 37);
      return {shade, shade, shade, a};
    }
    case ParticleShape::drop: {
      // A wet blob with a few darker clots and a bright rim of light on top.
      float n = fbm(x * 3 + 2, y * 3 + 9, 41);
      float a = smooth(0.95f, 0.45f, r + (n - 0.5f) * 0.5f);
      float shade = 0.75f + 0.25f * n + 0.25f * smooth(0.2f, 0.6f, y) * smooth(0.9f, 0.4f, r);
      return {shade, shade, shade, a};
    }
    case ParticleShape::hole: {
      // A dark hole, a torn grey ring with cracks, dust fading outwards.
      float crack = std::pow(std::fabs(std::sin(ang * 3.5f + 1.3f * noise(ang * 2, 0, 53))), 30.f);
      float ring = smooth(0.8f, 0.4f, r + (noise(ang * 4 + 3, 0, 59) - 0.5f) * 0.25f);
      float hole = smooth(0.38f, 0.26f, r);
      float dust = 0.4f * smooth(1.f, 0.5f, r) * fbm(x * 5, y * 5, 61);
      // Takes the strongest layer instead of a sum, so overlapping ring, dust and cracks do not
      // build up into a solid disc.
      float a = std::max({hole, ring * 0.85f, dust, crack * smooth(0.95f, 0.3f, r) * 0.85f});
      // The hole passes 0.5 inside r = 0.32, so the near-black shade covers only its middle.
      float shade = hole > 0.5f ? 0.02f : 0.12f + 0.22f * (1 - ring);
      return {shade, shade, shade, clamp01(a)};
    }
    // Values without a case of their own also get this texel, so every call returns one.
    case ParticleShape::scorch:
    default: {
      float n = fbm(x * 2.5f + 13, y * 2.5f + 17, 71);
      float a = smooth(1.f, 0.2f, r + (n - 0.5f) * 0.6f) * (0.6f + 0.4f * n);
      float shade = 0.06f + 0.1f * n;
      return {shade, shade, shade, a};
    }
  }
}

}  // namespace

// Each shape goes to the cell numbered by its enum value, and cells without a shape stay
// transparent. The vertex shader has 4 columns and 2 rows written into it, so the atlas constants
// must match those numbers. Row 0 of a cell is its bottom (y = -1), which fits the quad corner at
// -0.5.
void make_particle_atlas(std::vector<uint8_t>& rgba) {
  const int w = kParticleCell * kParticleAtlasCols, h = kParticleCell * kParticleAtlasRows;
  rgba.assign(size_t(w) * h * 4, 0);
  for (int cell = 0; cell < int(ParticleShape::count); ++cell) {
    int cx = cell % kParticleAtlasCols, cy = cell / kParticleAtlasCols;
    for (int j = 0; j < kParticleCell; ++j)
      for (int i = 0; i < kParticleCell; ++i) {
        // One texel of margin stays empty so cells do not bleed into each other.
        float x = (float(i) + 0.5f) / float(kParticleCell) * 2.f - 1.f;
        // Samples at texel centres: in a cell of 64 texels, j = 0 gives -0.984 and j = 63 gives
        // 0.984.
        float y = (float(j) + 0.5f) / float(kParticleCell) * 2.f - 1.f;
        // The factor of 1.04 shrinks the shape, so its radius 1 falls at about 0.96 of the half
        // cell, inside the border.
        Texel t = shape_texel(ParticleShape(cell), x * 1.04f, y * 1.04f);
        bool margin = i == 0 || j == 0 || i == kParticleCell - 1 || j == kParticleCell - 1;
        uint8_t* px = &rgba[(size_t(cy * kParticleCell + j) * w + size_t(cx * kParticleCell + i)) * 4];
        // Clamping matters because shades can pass 1: smoke can reach about 1.08, which would wrap
        // round in a byte.
        auto b = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); };
        px[0] = b(t.r);
        px[1] = b(t.g);
        px[2] = b(t.b);
        // Only alpha is cleared in the margin. The colour stays, so filtering at the border does
        // not pull in black.
        px[3] = margin ? 0 : b(t.a);
      }
  }
}

bool ParticleRenderer::init() {
  program_ = link_program(kVertex, kFragment, "particle");
  // program_ stays 0 after a failed link, and draw() returns at once on that.
  if (!program_) return false;
  auto u = [&](const char* n) { return glGetUniformLocation(program_, n); };
  u_view_proj_ = u("u_view_proj");
  u_cam_pos_ = u("u_cam_pos");
  u_cam_right_ = u("u_cam_right");
  u_cam_up_ = u("u_cam_up");
  u_tex_ = u("u_tex");
  u_light_ = u("u_light");
  u_fog_ = u("u_fog");
  u_additive_ = u("u_additive");

  // Corners in triangle strip order. They span one unit, so a particle's size is the full width of
  // its quad, not half of it.
  const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &quad_vbo_);
  glGenBuffers(1, &instance_vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // These advance once per instance. Their pointers are set in draw(), since each blend range
  // starts at another offset in the buffer.
  for (GLuint a = 1; a <= 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);

  std::vector<uint8_t> atlas;
  make_particle_atlas(atlas);
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kParticleCell * kParticleAtlasCols,
               kParticleCell * kParticleAtlasRows, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Smaller levels would average neighbouring cells together.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);  // 4 x 4 texels a cell at most
  instances_.reserve(ParticleSystem::kEffectCapacity + ParticleSystem::kMarkCapacity);
  order_.reserve(ParticleSystem::kEffectCapacity);
  // Also false if an earlier GL call left an error unread. The objects made above then remain
  // until destroy().
  return glGetError() == GL_NO_ERROR;
}

void ParticleRenderer::destroy() {
  if (program_) glDeleteProgram(program_);
  GLuint bufs[] = {quad_vbo_, instance_vbo_};
  glDeleteBuffers(2, bufs);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (atlas_) glDeleteTextures(1, &atlas_);
  // Zeroed names make a second call harmless, as GL ignores zero, and make draw() return early.
  program_ = vao_ = quad_vbo_ = instance_vbo_ = atlas_ = 0;
}

namespace {

// Particles nearer than this to the eye are left out: a tracer or a puff
// passing through the camera would fill the screen for a frame, and on a
// software rasterizer cost more than the rest of the effects together.
constexpr float kNearest = 0.5f;

void fill(ParticleRenderer::GpuParticle& g, const Particle& p) {
  float s = p.current_size();
  Color c = p.current_color();
  g.pos_size[0] = p.position.x;
  g.pos_size[1] = p.position.y;
  g.pos_size[2] = p.position.z;
  g.pos_size[3] = s;
  g.color[0] = c.r;
  g.color[1] = c.g;
  g.color[2] = c.b;
  g.color[3] = c.a;
  Vec3 axis = p.normal;
  float extra = 0;
  if (p.align == ParticleAlign::velocity) {
    float speed = p.velocity.length();
    // A particle almost at rest keeps its normal as the axis, which avoids dividing by a speed
    // near zero.
    if (speed > 1e-5f) axis = p.velocity * (1.f / speed);
    // The extra length grows with speed: size 0.1, stretch 0.02 and speed 50 give a streak 0.1 +
    // 1.0 = 1.1 long.
    extra = p.stretch * speed;
  }
  g.axis[0] = axis.x;
  g.axis[1] = axis.y;
  g.axis[2] = axis.z;
  g.axis[3] = extra;
  g.misc[0] = p.rotation;
  // The shader takes the column as cell mod 4 and the row as cell / 4, so cell 5 is column 1, row
  // 1.
  g.misc[1] = float(int(p.shape));
  // The shader compares this number with 0.5 and 1.5, so reordering ParticleAlign would change how
  // particles are turned.
  g.misc[2] = float(int(p.align));
  g.misc[3] = 0;
}

}  // namespace

// Collects all instances before touching GL, so a frame with nothing to show changes no state.
// Otherwise it leaves blending off and depth writes and face culling on, whatever they were
// before; the depth function stays at GL_LEQUAL.
void ParticleRenderer::draw(const ParticleSystem& ps, const Camera& cam, const Mat4& view_proj,
                            const Lighting& lighting, RenderStats& stats) {
  if (!program_) return;
  const SceneObject* co = cam.object();
  const Vec3 eye = co->position(), fwd = co->forward();
  instances_.clear();
  order_.clear();
  // Marks first (they lie on surfaces; their order hardly matters), then the
  // alpha particles far to near, then the additive ones (order-free).
  for (const Particle& p : ps.marks().alive()) {
    // A mark is dropped only when its centre is more than its size behind the eye: one of size 0.5
    // at depth -0.3 stays, as part of it may reach into view.
    if (!cam.sees_layer(p.layer) || dot(p.position - eye, fwd) < -p.size) continue;
    instances_.emplace_back();
    fill(instances_.back(), p);
  }
  std::span<const Particle> fx = ps.effects().alive();
  // Thinning takes every second slot (0, 2, 4...) in both effect passes below; marks are drawn in
  // full.
  const uint32_t step = thinned_ ? 2 : 1;
  for (uint32_t i = 0; i < fx.size(); i += step) {
    const Particle& p = fx[i];
    if (p.blend != ParticleBlend::alpha || !cam.sees_layer(p.layer)) continue;
    float depth = dot(p.position - eye, fwd);
    // Measures depth along the view direction, not distance, so this also drops everything behind
    // the eye.
    if (depth < kNearest) continue;
    // Sorting depth and index pairs leaves the particle storage in place; the index leads back to
    // the particle.
    order_.push_back({depth, i});
  }
  // Alpha blending depends on order, so farther particles must be drawn first. Equal depths may
  // come out in either order.
  std::sort(order_.begin(), order_.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, i] : order_) {
    instances_.emplace_back();
    fill(instances_.back(), fx[i]);
  }
  // Splits the array by blend: 10 marks, 30 alpha and 20 additive particles give ranges 0..40 and
  // 40..60.
  const size_t alpha_end = instances_.size();
  for (uint32_t i = 0; i < fx.size(); i += step) {
    const Particle& p = fx[i];
    if (p.blend != ParticleBlend::additive || !cam.sees_layer(p.layer)) continue;
    if (dot(p.position - eye, fwd) < kNearest) continue;
    instances_.emplace_back();
    fill(instances_.back(), p);
  }
  if (instances_.empty()) return;

  glUseProgram(program_);
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, view_proj.m);
  Vec3 right = co->right(), up = co->up();
  glUniform3f(u_cam_pos_, eye.x, eye.y, eye.z);
  glUniform3f(u_cam_right_, right.x, right.y, right.z);
  glUniform3f(u_cam_up_, up.x, up.y, up.z);
  glUniform3f(u_light_, lighting.light.r, lighting.light.g, lighting.light.b);
  glUniform4f(u_fog_, lighting.fog.r, lighting.fog.g, lighting.fog.b, lighting.fog.a);
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // A sampler object left on unit 0 would override the atlas's own filter and wrap settings.
  glBindSampler(0, 0);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const long bytes = long(instances_.size() * sizeof(GpuParticle));
  // Doubles what is needed, with a floor of 64 KiB: outgrown by 20,000 bytes it becomes 65,536, by
  // 50,000 it becomes 100,000. It does not shrink.
  if (bytes > instance_capacity_) instance_capacity_ = std::max(bytes * 2, 64l * 1024);
  // Fresh storage each draw, so the driver need not wait for the last one.
  glBufferData(GL_ARRAY_BUFFER, instance_capacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

  // Quads lying on surfaces or along a motion can show the camera either side, so culling would
  // lose some.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Particles are still hidden by the scene, but without depth writes they cannot cut holes in
  // each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Draws instances first..end. The start is built into the attribute pointers, because OpenGL ES
  // 3.0 has no base instance for draws. The instance buffer must still be bound here, since each
  // pointer call records it.
  auto draw_range = [&](size_t first, size_t end, bool additive) {
    if (end <= first) return;
    const GLsizei stride = sizeof(GpuParticle);
    const size_t base = first * sizeof(GpuParticle);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(GpuParticle, pos_size)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(GpuParticle, color)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(GpuParticle, axis)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + offsetof(GpuParticle, misc)));
    // The additive shader output is already multiplied by alpha, so it is added as it is. The
    // other blend treats alpha separately, so the target's alpha gathers coverage: 0.5 over 0.5
    // gives 0.75.
    if (additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(u_additive_, additive ? 1 : 0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(end - first));
    ++stats.draw_calls;
    stats.instances += int(end - first);
  };
  draw_range(0, alpha_end, false);  // marks and alpha particles share a blend
  // Comes last, so alpha particles do not cover the added light, even those nearer to the eye.
  draw_range(alpha_end, instances_.size(), true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace eng
