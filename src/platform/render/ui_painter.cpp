// ui_painter.cpp - the ImGui context, fonts and the frame-time overlay.
#include "platform/render/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/render/renderer.h"

namespace eng {

// Frame times go into a ring of samples, and the UI is painted through an ImGui context of the
// painter's own. begin_frame makes that context current and leaves it so, since draw_list, the
// overlay and end_frame work on the current one. The size given there also places the overlay and
// flips y for the world UI. end_frame turns the lists into draw data for the Renderer.
void FrameTimeCounter::add(float s) {
  samples_[next_] = s;
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

float FrameTimeCounter::average() const {
  if (!count_) return 0;
  float sum = 0;
  // Until the ring is full the samples sit in the first count_ places; after that all places are
  // in use, so the order does not matter.
  for (int i = 0; i < count_; ++i) sum += samples_[i];
  return sum / float(count_);
}

float FrameTimeCounter::worst() const {
  float w = 0;
  for (int i = 0; i < count_; ++i) w = std::max(w, samples_[i]);
  return w;
}

UiPainter::UiPainter(Renderer& r, const std::string& data_dir) : renderer_(r) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ctx_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  fonts_.load(*io.Fonts, data_dir);
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
  io.Fonts->SetTexID(renderer_.set_font_atlas(px, w, h));
  // The CPU pixels are dropped once the renderer has its texture; the glyph metrics stay for
  // measuring text.
  io.Fonts->ClearTexData();
  if (previous) ImGui::SetCurrentContext(previous);
}

UiPainter::~UiPainter() { ImGui::DestroyContext(ctx_); }

void UiPainter::reset() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().Fonts->SetTexID(renderer_.font_texture_id());
  ImGui::SetCurrentContext(previous);
}

ImFont* UiPainter::font_for(float pixels, bool bold) const { return fonts_.font_for(pixels, bold); }

void UiPainter::begin_frame(int w, int h, float dt) {
  ImGui::SetCurrentContext(ctx_);
  w_ = w;
  h_ = h;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(w), float(h));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui wants a time step above zero, so a zero or negative one counts as a 60th of a second.
  io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
  ImGui::NewFrame();
}

ImDrawList* UiPainter::draw_list() { return ImGui::GetBackgroundDrawList(); }

void UiPainter::draw_frame_times(const FrameTimeCounter& c) {
  float avg = c.average();
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms  %.0f fps  (worst %.1f ms)", avg * 1000.f,
                avg > 0 ? 1.f / avg : 0.f, c.worst() * 1000.f);
  ImFont* f = font_for(18);
  ImVec2 size = f->CalcTextSizeA(18, 1e9f, 0, text);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImVec2 p(float(w_) - size.x - 16, 8);
  dl->AddRectFilled(ImVec2(p.x - 8, p.y - 4), ImVec2(p.x + size.x + 8, p.y + size.y + 4),
                    IM_COL32(0, 0, 0, 160), 4);
  dl->AddText(f, 18, p, IM_COL32(255, 255, 255, 255), text);
}

void UiPainter::end_frame(uint32_t fbo) {
  ImGui::Render();
  renderer_.draw_ui(ImGui::GetDrawData(), w_, h_, fbo);
}

}  // namespace eng
