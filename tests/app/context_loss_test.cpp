// A lost GL context in the middle of a mission (a phone may lose it while the
// app is in the background): the window drops its context and makes a new
// one, the renderer and the UI rebuild every GL object from what they keep,
// and the same frame draws the same picture, without reloading the scene.
// Needs a display (CTest runs it under Xvfb); skipped without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/bot.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/render/graphics_quality.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int W = 320, H = 200;

struct Shot {
  std::vector<uint8_t> rgba;
  // Pixels that differ by more than `tolerance` in any channel.
  int differing(const Shot& o, int tolerance = 2) const {
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(rgba[i + c]) - int(o.rgba[i + c])) > tolerance) {
          ++n;
          break;
        }
    return n;
  }
  int distinct_colours() const {
    std::vector<uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 37) {
      uint32_t c = uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return int(seen.size());
  }
};

Shot draw(eng::Window& win, eng::World& w) {
  eng::OffscreenTarget t(W, H);
  EXPECT_TRUE(t.ok());
  win.render(w, kFrame, t.framebuffer(), W, H);
  Shot s;
  eng::Renderer::read_pixels(t.framebuffer(), W, H, s.rgba);
  return s;
}

TEST(ContextLossDraw, AMissionDrawsTheSameFrameAfterTheContextIsMadeAgain) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display (run under xvfb-run)";
  eng::logging::set_stderr_enabled(false);
  fs::path dir = fs::temp_directory_path() / ("sniper_context_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  eng::WindowConfig wc;
  wc.hidden = true;
  wc.vsync = false;
  wc.max_fps = 0;
  wc.data_dir = app::default_content_dir();
  auto win = eng::Window::open(wc);
  if (!win) GTEST_SKIP() << "no OpenGL ES 3 context here";
  eng::screen::set_size(W, H);

  app::Options o;
  o.level = 2;
  o.bot = true;
  o.data_dir = dir.string();
  o.fresh_data = true;
  auto w = app::make_world(o);
  // The high preset: the sun's shadow map is among what is rebuilt.
  w->settings().set_int(eng::GraphicsQuality::kPresetKey, int(eng::QualityPreset::high));
  auto bot = app::BotPlayer::start(*w, "");
  ASSERT_NE(bot, nullptr);
  // Into the mission, drawing now and then so every cache of the renderer
  // (pictures, meshes, models, bone palettes, programs, font atlas) is filled.
  for (int i = 1; i <= 900; ++i) {
    bot->think();
    w->step(kFrame);
    if (i % 150 == 0) draw(*win, *w);
  }
  ASSERT_EQ(w->active_scene(), "assult_scene");
  Shot before = draw(*win, *w);
  EXPECT_GT(before.distinct_colours(), 20) << "a mission view, not a cleared screen";

  ASSERT_TRUE(win->recreate_context());
  Shot after = draw(*win, *w);
  EXPECT_LE(after.differing(before), W * H / 1000) << "the same frame after the rebuild";

  // And play goes on drawing in the new context.
  for (int i = 0; i < 30; ++i) {
    bot->think();
    w->step(kFrame);
  }
  EXPECT_GT(draw(*win, *w).distinct_colours(), 20);

  GameManager::level_no = 0;
  bot.reset();
  w.reset();
  win.reset();
  eng::screen::reset();
  fs::remove_all(dir);
}

}  // namespace
