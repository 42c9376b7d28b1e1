// renderer.h - draws a World through OpenGL ES 3.
//
// Only the window front end and the screenshot path make a Renderer; it needs
// a current OpenGL ES 3.0 context (desktop Mesa and Android phones provide
// one) and never calls game code. Each frame it walks the active objects once,
// then for every enabled camera by depth: clears as the camera asks (sky,
// colour, depth or nothing), draws the sky, the shadow map of the sun, the
// opaque meshes batched by mesh and texture (one instanced draw per batch) and
// the transparent meshes back to front. The UI is drawn afterwards through
// draw_ui() from Dear ImGui draw data (see ui_painter.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/graphics_quality.h"
#include "platform/ui.h"  // Picture

struct ImDrawData;

namespace eng {

class World;

struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;  // instanced draws of meshes (the sky and UI not counted)
  int instances = 0;   // mesh instances drawn, all cameras and shadow passes
  int shadow_passes = 0;
  int scene_width = 0, scene_height = 0;  // pixels the cameras drew (the render scale applied)
  int shadow_map_size = 0;                // texels a side; 0: no shadows
};

// A framebuffer of its own (screenshots, benchmarks, tests).
class OffscreenTarget {
 public:
  OffscreenTarget(int w, int h);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  bool ok() const { return ok_; }
  uint32_t framebuffer() const { return fbo_; }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
  int w_, h_;
  bool ok_ = false;
};

class Renderer {
 public:
  // Null (with a "RENDER:" error line) when the context lacks OpenGL ES 3 or
  // a shader does not build.
  static std::unique_ptr<Renderer> create();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws every camera of the world into framebuffer `fbo` of w x h pixels.
  // With no camera the target is cleared to black.
  void render_world(World& world, int w, int h, uint32_t fbo = 0);
  // Draws Dear ImGui draw data over what is there. Texture ids of the draw
  // data come from ui_texture() or font_texture_id().
  void draw_ui(const ImDrawData* data, int w, int h, uint32_t fbo = 0);
  // Uploads the font atlas (RGBA8, w x h); returns the id to give ImGui.
  void* set_font_atlas(const unsigned char* rgba, int w, int h);
  void* font_texture_id() const;
  // The ImGui texture id of a picture (uploaded on first use; v = 0 is the
  // picture's bottom row). An empty picture gives a white texture.
  void* ui_texture(const PictureRef& p);

  // Reads the w x h pixels of framebuffer `fbo` as RGBA8, rows top first.
  static void read_pixels(uint32_t fbo, int w, int h, std::vector<uint8_t>& rgba);
  // Writes them as a PNG; false (and a "RENDER:" line) when it cannot.
  static bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

  // Builds every GL object again in the current context, which replaces one
  // that was lost with all its objects (a phone's app sent to the background
  // may lose it): programs, buffers, samplers, the font atlas (from the pixels
  // kept here), and on first use again the pictures, meshes, models, bone
  // palettes and shadow maps, from the data the world holds. Nothing is
  // reloaded from disk. Objects of the old context, were it still alive, are
  // deleted first. False (with a "RENDER:" line) when a shader does not
  // build. The ImGui texture id of the font atlas may change: see
  // font_texture_id().
  bool reset();

  // Waits until the GPU has drawn everything asked so far (benchmarks).
  static void finish();

  const RenderStats& stats() const { return stats_; }
  // Shadow map size in texels (square); 0 turns shadows off. Default 1024.
  void set_shadow_map_size(int texels);
  // Applies a preset (shadow map size, texture filtering, clouds) and the
  // render scale from the next frame on. Default: medium at scale 1.
  void set_quality(const GraphicsQuality& q);
  const GraphicsQuality& quality() const { return quality_; }

  struct Impl;

 private:
  Renderer();
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  GraphicsQuality quality_;
};

}  // namespace eng
