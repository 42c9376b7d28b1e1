// sky_renderer.cpp - the sky dome, its sun and its clouds.
#include "platform/render/sky_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/material.h"
#include "platform/render/particle_renderer.h"  // link_program
#include "platform/render/shaders.h"

namespace eng {

namespace {

// Ring elevations in degrees: close together near the horizon, where the
// gradient and the haze change fastest.
constexpr float kRings[] = {-90, -30, -10, -3, 0, 2, 5, 9, 14, 21, 30, 42, 56, 72, 90};
// Each ring has 33 vertices, the last repeating the first; 15 rings make 495, well inside the
// 16-bit index range.
constexpr int kSegments = 32;
constexpr int kCloudTexels = 256;

const Name k_cloud_cover{"_CloudCover"}, k_cloud_color{"_CloudColor"}, k_cloud_shade{"_CloudShade"},
    k_cloud_scale{"_CloudScale"}, k_cloud_speed{"_CloudSpeed"}, k_sun_size{"_SunSize"},
    k_haze{"_Haze"};

// Integer hash of a lattice point. Unsigned overflow wraps by definition, so equal inputs give
// equal values on every platform.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

// The order fixes the second index of locations_: init() fills it by position and location() finds
// it by name. A new entry needs kUniforms raised to match.
const char* const SkyRenderer::kUniformNames[SkyRenderer::kUniforms] = {
    "u_view_proj", "u_cam_pos",  "u_top",     "u_horizon",     "u_bottom",
    "u_exponent",  "u_haze",     "u_sun_dir", "u_sun_color",   "u_sun_disc",
    "u_cloud_st",  "u_rotation", "u_clouds",  "u_cloud_light", "u_cloud_shade"};

// Returns -1 for an unknown name; glGetUniformLocation also gives -1 for a uniform the variant
// does not use. The glUniform calls ignore that location, so draw() sets the cloud values without
// checking the variant.
int32_t SkyRenderer::location(int variant, const char* name) const {
  for (int i = 0; i < kUniforms; ++i)
    if (std::strcmp(kUniformNames[i], name) == 0) return locations_[variant][i];
  return -1;
}

// Fills `out` with n * n bytes of noise. Each octave doubles the lattice cells and halves the
// amplitude: for n = 256 the cells run 4, 8, 16, 32, 64. For n from 1 to 15 no octave runs and the
// output is all zero.
void make_cloud_noise(int n, std::vector<uint8_t>& out) {
  out.assign(size_t(n) * size_t(n), 0);
  std::vector<float> acc(out.size(), 0.f);
  float amp = 0.5f, total = 0;
  // Octaves of value noise on lattices that divide n, so the picture tiles.
  for (int cells = 4, octave = 0; cells <= n / 4 && octave < 5; cells *= 2, ++octave) {
    const float step = float(n) / float(cells);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float fx = float(x) / step, fy = float(y) / step;
        int x0 = int(fx), y0 = int(fy);
        float tx = fx - float(x0), ty = fy - float(y0);
        // Smoothstep flattens the slope at the cell edges, so the lattice does not show as
        // creases. At x = 80 with 64-texel cells, tx goes from 0.25 to 0.0625 * 2.5 = 0.156.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        // The modulo makes the last cell blend back into the first: with 4 cells, corner 4 reads
        // corner 0.
        auto v = [&](int cx, int cy) {
          return float(hash(uint32_t(cx % cells), uint32_t(cy % cells), uint32_t(octave) + 7u) &
                       0xffff) /
                 65535.f;
        };
        float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx;
        float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx;
        acc[size_t(y) * n + x] += amp * (a + (b - a) * ty);
      }
    total += amp;
    amp *= 0.5f;
  }
  // Stretch to the full range so the cover threshold means the same at any seed.
  auto [lo, hi] = std::minmax_element(acc.begin(), acc.end());
  // The lower limit keeps a flat picture from dividing by zero.
  float range = std::max(*hi - *lo, 1e-6f);
  for (size_t i = 0; i < acc.size(); ++i)
    out[i] = uint8_t(std::clamp((acc[i] - *lo) / range, 0.f, 1.f) * 255.f + 0.5f);
  (void)total;
}

// Needs a current GL context and must succeed before draw(). Builds one program without clouds and
// one with them, then the dome mesh and the noise texture; a failed link returns false before any
// buffer is made.
bool SkyRenderer::init() {
  const std::string vs = shaders::kSkyDomeVertex;
  for (int c = 0; c < 2; ++c) {
    std::string fs = shaders::with_defines(shaders::kSkyDomeFragment, c ? "#define CLOUDS\n" : "");
    programs_[c] = link_program(vs.c_str(), fs.c_str(), "sky dome");
    if (!programs_[c]) return false;
    for (int i = 0; i < kUniforms; ++i)
      locations_[c][i] = glGetUniformLocation(programs_[c], kUniformNames[i]);
  }
  std::vector<float> verts;
  std::vector<uint16_t> idx;
  const int rings = int(std::size(kRings));
  for (int r = 0; r < rings; ++r) {
    float el = kRings[r] * kDeg2Rad;
    for (int s = 0; s <= kSegments; ++s) {
      // Azimuth 0 points to +z and 90 degrees to +x, with y up; each vertex lies on the unit
      // sphere.
      float az = float(s) / kSegments * 6.2831853f;
      verts.insert(verts.end(),
                   {std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)});
    }
  }
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // a and b are neighbours on the lower ring, c and d the ones above them. At the poles a
      // whole ring falls on one point, so one triangle of each quad there has no area.
      uint16_t a = uint16_t(r * (kSegments + 1) + s), b = uint16_t(a + 1),
               c = uint16_t(a + kSegments + 1), d = uint16_t(c + 1);
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  index_count_ = int32_t(idx.size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(),
               GL_STATIC_DRAW);
  // The VAO records this binding, so it must be made while vao_ is bound; draw() then binds only
  // the VAO.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);

  std::vector<uint8_t> noise;
  make_cloud_noise(kCloudTexels, noise);
  glGenTextures(1, &clouds_tex_);
  glBindTexture(GL_TEXTURE_2D, clouds_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudTexels, kCloudTexels, 0, GL_RED, GL_UNSIGNED_BYTE,
               noise.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return glGetError() == GL_NO_ERROR;
}

// The ids are kept after deletion, so draw() must not follow without a new init().
void SkyRenderer::destroy() {
  for (uint32_t& p : programs_)
    if (p) glDeleteProgram(p);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteTextures(1, &clouds_tex_);
  glDeleteSamplers(1, &sampler_);
}

void SkyRenderer::draw(const Material& m, const Mat4& view_proj, Vec3 eye, const Sun& sun,
                       const Haze& haze, double time, bool clouds) {
  // A cover of 0.001 or less selects the program without clouds, even when the caller asks for
  // them.
  const float cover = clamp01(m.get_float(k_cloud_cover, 0.f));
  clouds = clouds && cover > 0.001f;
  const int variant = clouds ? 1 : 0;
  glUseProgram(programs_[variant]);
  auto u = [&](const char* n) { return location(variant, n); };
  const float exposure = m.get_float(prop::exposure, 1.f);
  auto color3 = [&](const char* n, Color c, float k) {
    glUniform3f(u(n), c.r * k, c.g * k, c.b * k);
  };
  Color top = m.get_color(prop::top_color), hor = m.get_color(prop::horizon_color),
        bot = m.has_property(prop::bottom_color) ? m.get_color(prop::bottom_color) : hor;
  glUniformMatrix4fv(u("u_view_proj"), 1, GL_FALSE, view_proj.m);
  glUniform3f(u("u_cam_pos"), eye.x, eye.y, eye.z);
  color3("u_top", top, exposure);
  color3("u_horizon", hor, exposure);
  color3("u_bottom", bot, exposure);
  glUniform1f(u("u_exponent"), std::max(m.get_float(prop::exponent, 1.f), 0.01f));
  const float haze_k = haze.amount * clamp01(m.get_float(k_haze, 0.6f));
  glUniform4f(u("u_haze"), haze.color.r, haze.color.g, haze.color.b, haze_k);
  const float rot = m.get_float(prop::rotation, 0.f) * kDeg2Rad;
  // The sun stays where the light puts it while the sky turns: give the
  // shader its direction in the turned frame.
  const float cr = std::cos(rot), sr = std::sin(rot);
  Vec3 s = sun.to_sun;
  // At 90 degrees cr is 0 and sr is 1, so a sun at +x becomes +z.
  Vec3 sky_sun{cr * s.x - sr * s.z, s.y, sr * s.x + cr * s.z};
  glUniform3f(u("u_sun_dir"), sky_sun.x, sky_sun.y, sky_sun.z);
  Color sc = sun.present ? sun.color : Color{0, 0, 0, 1};
  color3("u_sun_color", sc, 1.f);
  const float size = std::clamp(m.get_float(k_sun_size, 1.2f), 0.f, 10.f) * kDeg2Rad;
  // Cosine falls as the angle grows, so outer is below inner. At size 0 the limits 2 and 3 lie
  // above any cosine, and no direction reaches them.
  const float outer = std::cos(size * 1.6f), inner = std::cos(size);
  glUniform2f(u("u_sun_disc"), size > 0 ? outer : 2.f, size > 0 ? inner : 3.f);
  const float scale = std::max(m.get_float(k_cloud_scale, 0.35f), 0.01f);
  const float drift = float(std::fmod(time * double(m.get_float(k_cloud_speed, 0.004f)), 1.0));
  glUniform4f(u("u_cloud_st"), scale, drift, drift * 0.37f, 0);
  glUniform1f(u("u_rotation"), rot);
  Color cl = m.has_property(k_cloud_color) ? m.get_color(k_cloud_color) : Color{1, 1, 1, 1};
  Color cs =
      m.has_property(k_cloud_shade) ? m.get_color(k_cloud_shade) : Color{0.6f, 0.63f, 0.68f, 1};
  glUniform4f(u("u_cloud_light"), cl.r * exposure, cl.g * exposure, cl.b * exposure, cover);
  color3("u_cloud_shade", cs, exposure);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, clouds_tex_);
  glBindSampler(0, sampler_);
  glUniform1i(u("u_clouds"), 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The sky is tested against depth but does not write it, so it cannot hide what is drawn later.
  // LEQUAL also passes a fragment at exactly the stored depth, which GL_LESS would reject.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_SHORT, nullptr);
  // Only the sampler of unit 0 and depth writes are put back; the program, VAO, depth function and
  // the disabled culling and blending stay as set here, so later passes must set their own.
  glBindSampler(0, 0);
  glDepthMask(GL_TRUE);
}

}  // namespace eng
