// ui_text.cpp - the UI's fonts, line breaking and text measuring.
#include "platform/render/ui_text.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

namespace {

// Font pixel sizes baked into the atlas.
constexpr float kFontSizes[2] = {18.f, 40.f};

// The file's bytes in memory ImGui may own, or null when unreadable.
void* read_font(const std::string& p, int& size) {
  std::string bytes;
  // An empty file counts as unreadable, so load_family falls back to the built-in font.
  if (!content::read(p, bytes) || bytes.empty()) return nullptr;
  size = int(bytes.size());
  // ImGui::MemAlloc and not new, because the atlas frees the block with ImGui's own allocator.
  void* mem = ImGui::MemAlloc(bytes.size());
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(mem));
  return mem;
}

void load_family(ImFontAtlas& atlas, const std::string& file, ImFont* (&out)[2]) {
  // The file is read again for each size: the atlas takes ownership of each buffer, so a shared
  // one would be freed twice.
  for (int i = 0; i < 2; ++i) {
    int size = 0;
    void* mem = read_font(file, size);
    if (!mem) {
      log_warning("RENDER", "font {} missing; using the built-in font", file);
      ImFontConfig cfg;
      cfg.SizePixels = kFontSizes[i];
      out[i] = atlas.AddFontDefault(&cfg);
      continue;
    }
    // The atlas frees `mem` (FontDataOwnedByAtlas is the default).
    out[i] = atlas.AddFontFromMemoryTTF(mem, size, kFontSizes[i], nullptr,
                                        atlas.GetGlyphRangesDefault());
  }
}

bool is_space(char c) { return c == ' ' || c == '\n'; }

}  // namespace

void UiFonts::load(ImFontAtlas& atlas, const std::string& data_dir) {
  load_family(atlas, content::path(data_dir, "fonts/DejaVuSans.ttf"), regular_);
  load_family(atlas, content::path(data_dir, "fonts/DejaVuSans-Bold.ttf"), bold_);
}

ImFont* UiFonts::font_for(float pixels, bool bold) const {
  const auto& set = bold ? bold_ : regular_;
  // The small font serves up to 18 * 1.3 = 23.4 pixels: 20 is scaled from 18, 24 already from 40.
  return pixels <= kFontSizes[0] * 1.3f ? set[0] : set[1];
}

int break_text_lines(ImFont* font, float px, std::string_view text, float box_w, TextLine* out) {
  int n = 0;
  const char* s = text.data();
  const char* end = s + text.size();
  const float scale = px / font->FontSize;
  while (s < end && n < kMaxTextLines) {
    const char* nl = std::find(s, end, '\n');
    const char* wrap = font->CalcWordWrapPositionA(scale, s, nl, box_w);
    // If not even one character fits, wrap may stay at s, and the line then runs on to the
    // newline; without that the loop would not advance. A blank line has e == s as well and
    // advances by the newline below, so it is kept as a line of width 0.
    const char* e = wrap > s ? wrap : nl;
    out[n++] = {s, e, font->CalcTextSizeA(px, FLT_MAX, 0, s, e).x};
    s = e;
    while (s < end && *s == ' ') ++s;
    // A newline at the very end of the text is used up here and adds no empty line.
    if (s < end && *s == '\n') ++s;
  }
  return n;
}

TextMeasure::TextMeasure(const std::string& data_dir) : atlas_(IM_NEW(ImFontAtlas)) {
  fonts_.load(*atlas_, data_dir);
  atlas_->Build();  // glyph metrics; the pixels are never uploaded
}

TextMeasure::~TextMeasure() { IM_DELETE(atlas_); }

TextMeasure::Layout TextMeasure::measure(const Text& t, float scale, float box_w) const {
  Layout l;
  if (t.text.empty()) return l;
  float px = std::max(1.f, float(t.font_size) * scale);
  TextLine lines[kMaxTextLines];
  l.lines = break_text_lines(fonts_.font_for(px, t.bold), px, t.text, std::max(box_w, 1.f), lines);
  for (int i = 0; i < l.lines; ++i) {
    l.width = std::max(l.width, lines[i].width);
    // A cut between two characters that are not spaces means that a word was split. The end of the
    // text does not count, and a newline at e is a normal break.
    const char* e = lines[i].end;
    if (e > lines[i].begin && e < t.text.data() + t.text.size() && !is_space(e[-1]) &&
        !is_space(*e))
      l.word_split = true;
  }
  // With 20 pixels and 3 lines: 2 * 23 + 20 = 66.
  l.height = l.lines ? text_line_height(px) * float(l.lines - 1) + px : 0;
  return l;
}

bool TextMeasure::fits(const Text& t, float scale, float box_w, float box_h) const {
  Layout l = measure(t, scale, box_w);
  return !l.word_split && l.width <= box_w + 1 && l.height <= box_h + 1;
}

}  // namespace eng
