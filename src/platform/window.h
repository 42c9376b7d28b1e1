// window.h - the SDL2 window with its OpenGL ES 3 context.
//
// The desktop (and phone) face of the game: opens a window, owns the
// Renderer and the UiPainter, turns SDL events into engine input, keeps the
// screen size (platform/screen.h) equal to the drawable size, and paces
// frames (vsync and/or a frame-rate cap). Keys handled here, not by the game:
// F11 toggles full screen, F3 the frame-time counter.
//
// Only the app's window runner and the screenshot path open a Window; the
// headless game and the tests never do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/ui_painter.h"
#include "platform/window_lifecycle.h"

namespace eng {

class World;

struct WindowConfig {
  std::string title = "Sniper";
  int width = 1280;
  int height = 800;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // offscreen work (screenshots, benchmarks)
  bool vsync = true;
  int max_fps = 60;      // 0: no cap beyond vsync
  std::string data_dir;  // fonts are read from here
};

// Refreshes a frame is shown for with vsync: a cap of `max_fps` on a faster
// display waits for every n-th refresh (120 Hz and a cap of 60: 2).
int swap_interval_for(int refresh_hz, int max_fps);

class Window {
 public:
  // Null, with a "WINDOW:" error line, without a display or without OpenGL ES 3.
  static std::unique_ptr<Window> open(const WindowConfig& cfg);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending events, feeding input of `world` (may be null). False
  // once the user has asked to close the window.
  bool poll_events(World* world);
  // Draws the world's cameras and UI, the counter when shown, then presents;
  // nothing while the app is in the background.
  void draw(World& world, float frame_seconds);
  // Draws the same into framebuffer `fbo` of w x h pixels, without presenting.
  // A quality preset or render scale stored in the world's settings since the
  // last frame (platform/render/graphics_quality.h) is applied first.
  void render(World& world, float frame_seconds, uint32_t fbo, int w, int h);
  // Waits out the rest of the frame under the cap, returns the real seconds
  // since the previous call (clamped to 0.25 s, so a stall is not a leap).
  float pace();

  // Drops the GL context and makes a new one, then rebuilds every GL object
  // of the renderer and the UI in it, as after the platform lost the context.
  // False (with a "WINDOW:" line) when no new context can be had.
  bool recreate_context();

  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  bool frame_times_shown() const { return show_times_; }
  void show_frame_times(bool on) { show_times_ = on; }
  int width() const { return w_; }
  int height() const { return h_; }
  Renderer& renderer() { return *renderer_; }
  UiPainter& ui() { return *ui_; }
  const FrameTimeCounter& frame_times() const { return times_; }
  // Going to the background and back (platform/window_lifecycle.h).
  AppLifecycle& lifecycle() { return lifecycle_; }
  bool in_background() const { return lifecycle_.in_background(); }

 private:
  Window() = default;
  void refresh_size();
  void handle_key(int sdl_key, bool down, bool repeat, World* world);
  // The context is a new one (SDL made it, or recreate_context did): the swap
  // interval and every GL object are set up again in it.
  bool rebuild_gpu_state();
  void set_swap_interval();

  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiPainter> ui_;
  FrameTimeCounter times_;
  AppLifecycle lifecycle_;
  int w_ = 0, h_ = 0;
  int max_fps_ = 60;
  int refresh_hz_ = 60;  // the display's, when SDL knows it
  bool want_vsync_ = true;
  bool vsync_ = false;   // the swap waits for the display
  bool fullscreen_ = false;
  bool show_times_ = false;
  bool keep_awake_ = true;  // SDL holds the screen saver off by default
  uint64_t last_tick_ = 0;
  // The stored quality values last applied (raw, so a bad one is reported once).
  int stored_preset_ = -1000;
  float stored_scale_ = -1000;
};

}  // namespace eng
