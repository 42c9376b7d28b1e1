// ui_draw.cpp - the UI model (platform/ui.h) drawn through ImGui draw lists.
//
// UiSystem::build_draw_list gives every visible graphic in order with its
// corners in screen pixels (origin bottom left); ImGui wants pixels from the
// top left, so every y is flipped here. Filled images use the UI model's own
// fill geometry, so what is drawn is exactly what hit tests and tests see.
#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "platform/render/renderer.h"
#include "platform/render/ui_painter.h"
#include "platform/world.h"

namespace eng {

namespace {

ImU32 to_imgui(Color c) {
  auto b = [](float v) { return int(clamp01(v) * 255.f + 0.5f); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// The part of a picture a sprite shows, in 0..1 texture units (v up).
Rect sprite_region(const Sprite& s, const Picture* p) {
  if (!p || s.rect.empty() || p->width <= 0 || p->height <= 0) return {0, 0, 1, 1};
  float w = float(p->width), h = float(p->height);
  return {s.rect.x / w, s.rect.y / h, s.rect.width / w, s.rect.height / h};
}

// Shrinks the rectangle about its centre to the picture's aspect.
void fit_aspect(Vec2 c[4], float aspect) {
  Vec2 right = c[1] - c[0], up = c[3] - c[0];
  float w = right.length(), h = up.length();
  if (w <= 0 || h <= 0 || aspect <= 0) return;
  float sx = 1, sy = 1;
  if (w / h > aspect)
    sx = aspect * h / w;
  else
    sy = (w / aspect) / h;
  Vec2 centre = (c[0] + c[2]) * 0.5f;
  Vec2 hr = right * (0.5f * sx), hu = up * (0.5f * sy);
  c[0] = centre - hr - hu;
  c[1] = centre + hr - hu;
  c[2] = centre + hr + hu;
  c[3] = centre - hr + hu;
}

}  // namespace

void UiPainter::add_triangles(void* texture, const std::vector<UiVertex>& tris, Rect r, Color c) {
  if (tris.empty()) return;
  ImDrawList* dl = draw_list();
  ImU32 col = to_imgui(c);
  dl->PushTextureID(texture);
  dl->PrimReserve(int(tris.size()), int(tris.size()));
  ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
  for (size_t i = 0; i < tris.size(); ++i) {
    const UiVertex& v = tris[i];
    dl->PrimWriteVtx(ImVec2(v.position.x, float(h_) - v.position.y),
                     ImVec2(r.x + v.uv.x * r.width, r.y + v.uv.y * r.height), col);
    dl->PrimWriteIdx(ImDrawIdx(base + i));
  }
  dl->PopTextureID();
}

PictureRef UiPainter::picture(World& w, std::unordered_map<std::string, PictureRef>& cache,
                              const char* dir, const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, load_picture(w, dir, name)).first;
  return it->second;
}

void UiPainter::draw_image(World& w, const Image& img, const UiDrawItem& it) {
  PictureRef pic =
      img.sprite.picture ? img.sprite.picture : picture(w, sprites_, "sprites", img.sprite.name);
  Vec2 c[4] = {it.corners[0], it.corners[1], it.corners[2], it.corners[3]};
  Rect region = sprite_region(img.sprite, pic.get());
  if (img.preserve_aspect && pic && img.image_type != ImageType::filled) {
    float pw = region.width * float(pic->width), ph = region.height * float(pic->height);
    if (ph > 0) fit_aspect(c, pw / ph);
  }
  verts_.clear();
  image_geometry(img, c, verts_);
  add_triangles(renderer_.ui_texture(pic), verts_, region, it.color);
}

void UiPainter::draw_raw_image(World& w, const RawImage& img, const UiDrawItem& it) {
  PictureRef pic = img.texture.picture ? img.texture.picture
                                       : picture(w, textures_, "textures", img.texture.name);
  verts_.clear();
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i : order) verts_.push_back({it.corners[i], uv[i]});
  add_triangles(renderer_.ui_texture(pic), verts_, img.uv_rect, it.color);
}

void UiPainter::draw_text(const Text& t, const UiDrawItem& it) {
  if (t.text.empty()) return;
  float px = std::max(1.f, float(t.font_size) * it.scale);
  ImFont* font = font_for(px, t.bold);
  // Text stays upright: it fills the axis-aligned bounds of its rectangle.
  float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
  for (const Vec2& p : it.corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, float(h_) - p.y);
    y1 = std::max(y1, float(h_) - p.y);
  }
  float box_w = std::max(x1 - x0, 1.f);
  TextLine lines[kMaxTextLines];
  int n = break_text_lines(font, px, t.text, box_w, lines);
  float line_h = text_line_height(px);
  float block_h = line_h * float(n);
  int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
  float y = row == 0 ? y0 : row == 1 ? (y0 + y1 - block_h) * 0.5f : y1 - block_h;
  ImU32 c = to_imgui(it.color);
  ImDrawList* dl = draw_list();
  for (int i = 0; i < n; ++i) {
    float x = col == 0 ? x0 : col == 1 ? (x0 + x1 - lines[i].width) * 0.5f : x1 - lines[i].width;
    dl->AddText(font, px, ImVec2(std::floor(x), std::floor(y + (line_h - px) * 0.5f)), c,
                lines[i].begin, lines[i].end);
    y += line_h;
  }
}

void UiPainter::draw_world_ui(World& w) {
  auto* ui = w.system<UiSystem>();
  if (!ui) return;
  ui->build_draw_list(w, items_);
  for (const UiDrawItem& it : items_) {
    // A fully transparent graphic (a fade at rest) changes no pixel, but
    // blending it would still cost every pixel it covers.
    if (it.color.a < 0.5f / 255.f) continue;
    const ClassInfo& ci = it.graphic->class_info();
    if (ci.is_a(&class_of<Text>()))
      draw_text(static_cast<const Text&>(*it.graphic), it);
    else if (ci.is_a(&class_of<RawImage>()))
      draw_raw_image(w, static_cast<const RawImage&>(*it.graphic), it);
    else if (ci.is_a(&class_of<Image>()))
      draw_image(w, static_cast<const Image&>(*it.graphic), it);
  }
}

}  // namespace eng
