// sky_renderer.h - the gradient sky with its sun and clouds (internal to the
// renderer).
//
// A dome of directions around the camera drawn at the far plane after the
// opaque meshes, so only the pixels nothing covers are shaded. The gradient
// comes from the sky material (_TopColor, _HorizonColor, _BottomColor,
// _Exponent, _Exposure, _Rotation); the sun's place and colour from the
// scene's light; the horizon takes the fog's colour so distant ground meets
// the sky without a seam. Clouds (_CloudCover 0..1, _CloudColor, _CloudShade,
// _CloudScale, _CloudSpeed in units per second) are one tiling noise picture
// made in code at start-up, projected on a plane overhead and drifting with
// time; the low quality preset leaves them out. _SunSize is the disc's
// radius in degrees (0 hides it, as under an overcast sky).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace eng {

class Material;

class SkyRenderer {
 public:
  bool init();
  void destroy();

  struct Sun {
    Vec3 to_sun{0, 1, 0};
    Color color{1, 1, 1, 1};  // as seen on screen, intensity applied
    bool present = false;
  };
  struct Haze {
    Color color{0.5f, 0.5f, 0.5f, 1};
    float amount = 0;  // 0 without fog
  };
  // Draws into the bound framebuffer; the caller has set the viewport. Leaves
  // depth writes on and face culling as it found it off.
  void draw(const Material& sky, const Mat4& view_proj, Vec3 eye, const Sun& sun, const Haze& haze,
            double time, bool clouds);

 private:
  static constexpr int kUniforms = 15;
  static const char* const kUniformNames[kUniforms];
  int32_t location(int variant, const char* name) const;

  uint32_t programs_[2] = {0, 0};  // without, with clouds
  int32_t locations_[2][kUniforms] = {};
  uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0, clouds_tex_ = 0, sampler_ = 0;
  int32_t index_count_ = 0;
};

// The cloud noise (R8, n x n texels, tiling): a few octaves of smooth value
// noise, the same on every run.
void make_cloud_noise(int n, std::vector<uint8_t>& out);

}  // namespace eng
