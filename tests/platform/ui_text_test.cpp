// Texts measured with the renderer's fonts without a display: what fits its
// box, what wraps into it, and what spills over (a word cut, too tall).
#include "platform/render/ui_text.h"

#include <gtest/gtest.h>

#include "platform/ui.h"

namespace {

TEST(TextMeasure, TellsWhatFitsWrapsOrSpillsOverItsBox) {
  eng::TextMeasure fonts(SNIPER_SOURCE_DATA_DIR);
  struct Case {
    const char* text;
    int size;
    float scale, box_w, box_h;
    bool fits;
    int lines;
  } cases[] = {
      {"PLAY", 30, 1, 200, 40, true, 1},
      {"PLAY", 30, 2, 200, 40, false, 1},             // the same at twice the pixels: too tall
      {"SHOOT THE HEAD", 24, 1, 120, 60, true, 2},     // wraps between the words
      {"SHOOT THE HEAD", 24, 1, 120, 30, false, 2},    // wraps, but two lines are too tall
      {"WIEDERBELEBEN", 30, 1, 120, 200, false, 3},    // one long word is cut
      {"a\nb\nc", 20, 1, 100, 70, true, 3},
  };
  for (const Case& c : cases) {
    eng::Text t;
    t.text = c.text;
    t.font_size = c.size;
    t.bold = true;
    EXPECT_EQ(fonts.fits(t, c.scale, c.box_w, c.box_h), c.fits) << c.text << " x" << c.scale;
    EXPECT_EQ(fonts.measure(t, c.scale, c.box_w).lines, c.lines) << c.text;
  }
}

}  // namespace
