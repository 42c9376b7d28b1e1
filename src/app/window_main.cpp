// window_main.cpp - the window front end: real-time play and screenshots.
//
//   sniper [--scene NAME] [--script FILE] [--frames N | --seconds S]
//       plays in a window at real time; with a script, the script runs first
//       (at the headless frame time) and play goes on from where it ends.
//   sniper --screenshot FILE.png [--frames N] [--script FILE] [--scene NAME] [--bot]
//       runs N frames (default 1) at the fixed headless frame time, draws the
//       last one at 1280 x 800 (or --screen WxH) into an offscreen image and writes it as PNG;
//       with --bot the bot plays the mission meanwhile. A script run this way
//       may also draw frames of its own on the way:
//       {"do": "screenshot", "file": "walk_3.png"} (the same size).
// Environment: SNIPER_MAX_FPS (frame cap, default 60, 0 = none),
// SNIPER_VSYNC=0 (no vsync), SNIPER_FRAME_TIMES=1 (the F3 counter from the start).
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/bot.h"
#include "app/scenario.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/world.h"

namespace app {

namespace {

constexpr float kFixedFrame = 1.f / 60.f;

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return end && *end == 0 ? int(n) : fallback;
}

// The world at its first scene: the script's end, or the named scene.
bool start_world(std::unique_ptr<eng::World>& w, const Options& o) {
  if (!o.script.empty()) return run_script(w, o) == 0;
  return w->load_scene_now(o.scene.empty() ? kStartupScene : o.scene);
}

int run_screenshot(const Options& o) {
  eng::WindowConfig wc;
  wc.data_dir = o.content_dir.empty() ? default_content_dir() : o.content_dir;
  wc.hidden = true;
  wc.vsync = false;
  wc.max_fps = 0;
  const int W = o.screen_width > 0 ? o.screen_width : eng::screen::kDefaultWidth;
  const int H = o.screen_height > 0 ? o.screen_height : eng::screen::kDefaultHeight;
  auto win = eng::Window::open(wc);
  if (!win) {
    std::cerr << "sniper: --screenshot needs a display with OpenGL ES 3 (try xvfb-run)\n";
    return 1;
  }
  eng::screen::set_size(W, H);
  eng::OffscreenTarget target(W, H);
  if (!target.ok()) return 1;
  std::vector<uint8_t> px;
  auto draw = [&](eng::World& world, const std::string& file) {
    win->render(world, kFixedFrame, target.framebuffer(), W, H);
    eng::Renderer::read_pixels(target.framebuffer(), W, H, px);
    return eng::Renderer::write_png(file, W, H, px);
  };
  register_step("screenshot", [&](ScenarioContext& c, const nlohmann::json& s) {
    if (!s.contains("file") || !s["file"].is_string()) return c.fail("screenshot needs \"file\"");
    if (!draw(c.world, s["file"].get<std::string>())) c.fail("could not write " + s["file"].dump());
  });
  auto w = make_world(o);
  // With --bot the bot plays the mission up to the frame that is drawn.
  std::unique_ptr<BotPlayer> bot = o.bot ? BotPlayer::start(*w, o.scene) : nullptr;
  bool ok = o.bot ? bot != nullptr : start_world(w, o);
  int frames = o.frames >= 0 ? o.frames : o.seconds >= 0 ? int(o.seconds * 60.0 + 0.5) : 1;
  for (int i = 0; i < frames; ++i) {
    if (bot) bot->think();
    w->step(kFixedFrame);
  }
  if (!draw(*w, o.screenshot)) return 1;
  const eng::RenderStats& st = win->renderer().stats();
  std::cout << nlohmann::json{{"screenshot", o.screenshot},      {"scene", w->active_scene()},
                              {"frames", w->time().frame_count}, {"cameras", st.cameras},
                              {"draw_calls", st.draw_calls},     {"instances", st.instances}}
                   .dump()
            << std::endl;
  return ok ? 0 : 1;
}

int run_window(const Options& o) {
  if (!o.screenshot.empty()) return run_screenshot(o);
  eng::WindowConfig wc;
  wc.data_dir = o.content_dir.empty() ? default_content_dir() : o.content_dir;
  wc.max_fps = env_int("SNIPER_MAX_FPS", 60);
  wc.vsync = env_int("SNIPER_VSYNC", 1) != 0;
  if (o.screen_width > 0) {
    wc.width = o.screen_width;
    wc.height = o.screen_height;
  }
  auto win = eng::Window::open(wc);
  if (!win) {
    std::cerr << "sniper: no window could be opened; running the headless demo\n";
    Options h = o;
    h.headless = true;
    return run_headless(h);
  }
  win->show_frame_times(env_int("SNIPER_FRAME_TIMES", 0) != 0);
  win->lifecycle().on_background = pause_running_mission;
  auto w = make_world(o);
  if (!start_world(w, o) && o.script.empty()) return 1;
  long limit = o.frames >= 0 ? o.frames : o.seconds >= 0 ? long(o.seconds * 60.0 + 0.5) : -1;
  win->pace();
  float dt = kFixedFrame;
  for (long frame = 0; limit < 0 || frame < limit; ++frame) {
    if (!win->poll_events(w.get())) break;
    w->step(dt);
    if (w->quit_requested()) break;
    if (win->in_background()) {
      // Nothing is drawn, so no swap waits for the display: idle instead of spinning.
      SDL_Delay(50);
    } else {
      win->draw(*w, dt);
    }
    dt = win->pace();
  }
  return 0;
}

const bool registered = (set_window_runner(run_window), true);

}  // namespace

}  // namespace app
