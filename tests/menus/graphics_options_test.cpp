// The quality and render-scale rows of the settings panel on the real menu
// scene, and the stored values they keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "menu_fixture.h"
#include "platform/log.h"
#include "platform/render/graphics_quality.h"
#include "startup/stored_keys.h"

using eng::GraphicsQuality;
using eng::QualityPreset;
using menutest::MenuWorld;

namespace {
// Checks the stored graphics choice twice: first as a plain value read, corrected and written
// back, then through the settings panel, where a press or a slider move must reach the settings at
// once. The panel test writes its settings before the menu opens, so the widgets have to start
// from them. Paths to the rows' buttons, slider and label are built on this root.
constexpr const char* kRows = "Canvas/setting_menu_panel/dialog/graphics";
}

TEST(GraphicsQuality, StoredValuesAreReadBackAndBadOnesFallBackWithALine) {
  struct Case {
    int preset;
    float scale;
    QualityPreset want_preset;
    float want_scale;
    bool warns;
  };
  // NaN compares false with both limits, so a plain range check would let it through; its case
  // expects full scale and a warning.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A bad preset becomes medium, while a bad scale goes to the nearer limit: 0.1 is raised to 0.5
  // and 3 lowered to 1. The good half of a pair is kept.
  for (const Case& c : {Case{0, 0.5f, QualityPreset::low, 0.5f, false},
                        Case{2, 0.75f, QualityPreset::high, 0.75f, false},
                        Case{7, 1.f, QualityPreset::medium, 1.f, true},
                        Case{-1, 1.f, QualityPreset::medium, 1.f, true},
                        Case{1, 0.1f, QualityPreset::medium, 0.5f, true},
                        Case{1, 3.f, QualityPreset::medium, 1.f, true},
                        Case{1, nan, QualityPreset::medium, 1.f, true}}) {
    // Without this, a warning from an earlier case would still be in the capture and count for
    // this one.
    eng::logging::clear_capture();
    GraphicsQuality q = GraphicsQuality::from_stored(c.preset, c.scale);
    EXPECT_EQ(q.preset, c.want_preset) << c.preset;
    EXPECT_FLOAT_EQ(q.render_scale, c.want_scale) << c.scale;
    EXPECT_EQ(eng::logging::captured_contains("GRAPHICS"), c.warns) << c.preset << " " << c.scale;
  }
  // A fresh store gives medium at full resolution; what is stored comes back.
  eng::Settings s;
  EXPECT_EQ(GraphicsQuality::load(s), GraphicsQuality{});
  GraphicsQuality{QualityPreset::high, 0.6f}.store(s);
  EXPECT_EQ(GraphicsQuality::load(s), (GraphicsQuality{QualityPreset::high, 0.6f}));
  // A value of the wrong type reads as missing.
  s.set_string(GraphicsQuality::kPresetKey, "ultra");
  // High was stored just before, so medium here shows the fallback and not a leftover.
  EXPECT_EQ(GraphicsQuality::load(s).preset, QualityPreset::medium);
  // What each preset turns on.
  EXPECT_EQ(GraphicsQuality{QualityPreset::low}.shadow_map_size(), 0);
  EXPECT_EQ(GraphicsQuality{QualityPreset::medium}.shadow_map_size(), 0);
  EXPECT_EQ(GraphicsQuality{QualityPreset::high}.shadow_map_size(), 2048);
  EXPECT_FALSE(GraphicsQuality{QualityPreset::low}.clouds());
  EXPECT_TRUE(GraphicsQuality{QualityPreset::high}.blended_mips());
}

TEST(MainMenu, TheQualityButtonsAndTheResolutionSliderStoreAtOnceAndShowTheChoice) {
  MenuWorld m;
  m.open([](eng::Settings& s) {
    s.set_int(keys::language_selected, 1);
    s.set_float(GraphicsQuality::kRenderScaleKey, 0.8f);
  });
  m.press("Canvas/main_menu_panel/settings_btn");
  const std::string rows = kRows;
  auto color_of = [&](const char* b) {
    return m.find<eng::Image>((rows + "/quality/" + b).c_str())->color;
  };
  auto* slider = m.find<eng::Slider>((rows + "/scale/slider").c_str());
  ASSERT_NE(slider, nullptr);
  // The stored scale is shown; no preset stored reads as medium.
  EXPECT_FLOAT_EQ(slider->value, 0.8f);
  EXPECT_EQ(m.text((rows + "/scale/value").c_str()), "80%");
  // Medium's colour serves as the reference for the chosen state, so the test holds whatever
  // colours the scene uses.
  const eng::Color lit = color_of("medium");
  EXPECT_NE(color_of("low"), lit);

  const int clicks = m.sounds->clicks;
  m.press((rows + "/quality/high").c_str());
  EXPECT_EQ(m.setting(GraphicsQuality::kPresetKey), 2);
  EXPECT_EQ(color_of("high"), lit);
  EXPECT_NE(color_of("medium"), lit);
  EXPECT_EQ(m.sounds->clicks, clicks + 1);
  m.press((rows + "/quality/low").c_str());
  EXPECT_EQ(m.setting(GraphicsQuality::kPresetKey), 0);

  // The slider keeps to 0.5..1 and steps of 5 %; the preset stays.
  for (auto [in, stored] : {std::pair{0.62f, 0.6f}, {0.2f, 0.5f}, {1.f, 1.f}}) {
    // 0.62 is 12.4 steps of 0.05 and rounds to 12, which is 0.6; 0.2 lies below the range and is
    // raised to 0.5. The slider itself must also move to the corrected value.
    slider->set_value(in);
    EXPECT_FLOAT_EQ(m->settings().get_float(GraphicsQuality::kRenderScaleKey), stored) << in;
    EXPECT_FLOAT_EQ(slider->value, stored) << in;
  }
  EXPECT_EQ(m.text((rows + "/scale/value").c_str()), "100%");
  // Low was the last preset pressed, so 0 shows that the slider left it alone.
  EXPECT_EQ(m.setting(GraphicsQuality::kPresetKey), 0);
}
