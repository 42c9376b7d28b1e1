// particle_renderer.h - draws the ParticleSystem's particles for one camera
// (internal to the renderer).
//
// One quad, one instance per particle, three instanced draws per camera:
// surface marks, then the alpha-blended particles far to near, then the
// additive ones. Their pictures come from one atlas made in code at start-up
// (soft disc, smoke, spark, flare, chunk, drop, bullet hole, scorch), so no
// file is needed. The instance lists are kept between frames: drawing
// allocates nothing once they have grown to the largest frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eng {

class Camera;
class ParticleSystem;
struct RenderStats;

class ParticleRenderer {
 public:
  bool init();
  void destroy();

  struct Lighting {
    Color light;  // what shades alpha particles (ambient plus some sun)
    Color fog;    // rgb colour, a density (0: none)
  };
  // Thinned (the low quality preset): every other effect particle is left
  // out, halving what smoke and fire cost to fill; marks are all drawn.
  void set_thinned(bool on) { thinned_ = on; }

  // Draws into the bound framebuffer with the camera's viewport already set;
  // leaves depth writes on and blending off.
  void draw(const ParticleSystem& ps, const Camera& cam, const Mat4& view_proj,
            const Lighting& lighting, RenderStats& stats);

  struct GpuParticle {
    float pos_size[4];
    float color[4];
    float axis[4];  // direction of motion or surface normal; w: extra length
    float misc[4];  // rotation (radians), atlas cell, alignment, unused
  };

 private:
  uint32_t program_ = 0, vao_ = 0, quad_vbo_ = 0, instance_vbo_ = 0, atlas_ = 0;
  int32_t u_view_proj_ = -1, u_cam_pos_ = -1, u_cam_right_ = -1, u_cam_up_ = -1, u_tex_ = -1,
          u_light_ = -1, u_fog_ = -1, u_additive_ = -1;
  long instance_capacity_ = 0;
  bool thinned_ = false;
  std::vector<GpuParticle> instances_;
  std::vector<std::pair<float, uint32_t>> order_;  // depth, index of the alpha particles
};

// Builds a GLSL ES program from two sources (renderer.cpp); 0, with a
// "SHADER:" error line naming `label`, when it does not compile or link.
uint32_t link_program(const char* vs_src, const char* fs_src, const char* label);

// The atlas picture (RGBA8, 4 x 2 cells of kParticleCell texels, row 0 at v = 0).
inline constexpr int kParticleCell = 64, kParticleAtlasCols = 4, kParticleAtlasRows = 2;
void make_particle_atlas(std::vector<uint8_t>& rgba);

}  // namespace eng
