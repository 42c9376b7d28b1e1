// ui_text.h - the UI's fonts and how a Text breaks into lines.
//
// Shared by the painter, which draws texts, and by layout checks, which
// measure them without a display: both load the same fonts
// (data/fonts/DejaVuSans.ttf and -Bold.ttf, ImGui's built-in font when they
// are missing) and break lines the same way, so a text that measures as
// fitting its box is drawn inside it.
#pragma once

#include <string>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace eng {

class Text;

// The regular and bold families, each baked at two pixel sizes; text of other
// sizes scales the nearest one (small sizes stay crisp, titles smooth).
class UiFonts {
 public:
  // Adds the fonts of data_dir/fonts to `atlas` (which keeps them).
  void load(ImFontAtlas& atlas, const std::string& data_dir);
  // The loaded font that best suits text `pixels` high (bold when asked).
  ImFont* font_for(float pixels, bool bold = false) const;

 private:
  ImFont* regular_[2] = {};
  ImFont* bold_[2] = {};
};

// One line of a broken text: [begin, end) and its width in pixels.
struct TextLine {
  const char* begin = nullptr;
  const char* end = nullptr;
  float width = 0;
};
inline constexpr int kMaxTextLines = 64;
// Height of one line of text `pixels` high.
inline float text_line_height(float pixels) { return pixels * 1.15f; }

// Breaks `text` at newlines and, where a line is wider than box_w, between
// words (inside a word only when the word alone is too wide). Returns the
// number of lines written to `out` (at most kMaxTextLines).
int break_text_lines(ImFont* font, float pixels, std::string_view text, float box_w,
                     TextLine* out);

// How a Text lays out in a box, measured with the fonts above; fonts live in
// an atlas of their own, so no display or ImGui context is needed.
class TextMeasure {
 public:
  explicit TextMeasure(const std::string& data_dir);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  struct Layout {
    int lines = 0;
    float width = 0;   // of the widest line, pixels
    float height = 0;  // lines a line height apart, the last as high as the font
    bool word_split = false;  // a word did not fit a line and was cut
  };
  // `t` drawn at `scale` pixels per canvas unit in a box_w x box_h pixel box.
  Layout measure(const Text& t, float scale, float box_w) const;
  // Whether the text stays inside the box: no word cut, no line wider, the
  // block no taller (a pixel of rounding allowed).
  bool fits(const Text& t, float scale, float box_w, float box_h) const;

 private:
  ImFontAtlas* atlas_;
  UiFonts fonts_;
};

}  // namespace eng
