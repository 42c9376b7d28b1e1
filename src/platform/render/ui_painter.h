// ui_painter.h - draws 2D screen overlays with Dear ImGui draw lists.
//
// Owns a Dear ImGui context and the UI fonts (ui_text.h). One frame:
//   painter.begin_frame(w, h, dt);
//   painter.draw_list() ... add shapes, text, images (or draw_world_ui)
//   painter.end_frame(fbo);        // hands the draw data to the Renderer
// Coordinates are pixels from the top-left corner of the target.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/ui_text.h"
#include "platform/ui.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace eng {

class Renderer;
class World;

struct FrameTimeCounter {
  // Rolling average of the last frames' real durations, in seconds.
  void add(float seconds);
  float average() const;
  float worst() const;

 private:
  static constexpr int kFrames = 60;
  float samples_[kFrames] = {};
  int count_ = 0, next_ = 0;
};

class UiPainter {
 public:
  UiPainter(Renderer& r, const std::string& data_dir);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  void begin_frame(int w, int h, float dt);
  ImDrawList* draw_list();
  // The loaded font that best suits text `pixels` high (bold when asked).
  ImFont* font_for(float pixels, bool bold = false) const;
  // Draws the world's UI canvases (platform/ui.h) in their draw order.
  void draw_world_ui(World& w);
  // The frame-time counter in the top-right corner.
  void draw_frame_times(const FrameTimeCounter& c);
  void end_frame(uint32_t fbo = 0);
  // After Renderer::reset(): the font atlas is another texture now.
  void reset();

 private:
  Renderer& renderer_;
  ImGuiContext* ctx_ = nullptr;
  UiFonts fonts_;
  int w_ = 0, h_ = 0;
  std::vector<UiDrawItem> items_;
  // Pictures by name, so that drawing does not build file paths every frame.
  std::unordered_map<std::string, PictureRef> sprites_, textures_;
  PictureRef picture(World& w, std::unordered_map<std::string, PictureRef>& cache, const char* dir,
                     const std::string& name);
  std::vector<UiVertex> verts_;

  void draw_image(World& w, const Image& img, const UiDrawItem& it);
  void draw_raw_image(World& w, const RawImage& img, const UiDrawItem& it);
  void draw_text(const Text& t, const UiDrawItem& it);
  // Triangles in screen pixels with uv already in texture space.
  void add_triangles(void* texture, const std::vector<UiVertex>& tris, Rect uv_region, Color c);
};

}  // namespace eng
