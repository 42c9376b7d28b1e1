// window.cpp - SDL2 window, OpenGL ES 3 context, events and frame pacing.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/log.h"
#include "platform/screen.h"
#include "platform/window_input.h"
#include "platform/world.h"

namespace eng {

namespace {

SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

bool init_video() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Touch screens report fingers; the mouse is finger 0 on its own, so SDL
  // must not invent mouse events from touches or touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Phones: landscape either way up, and the back button reaches the game (as
  // its back key) instead of closing the activity.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_error("WINDOW", "SDL video cannot start: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& cfg) {
  if (!init_video()) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __ANDROID__
  // A phone's window is its whole screen, in landscape: never resized by the game.
  const bool resizable = false, fullscreen = true;
#else
  const bool resizable = cfg.resizable, fullscreen = cfg.fullscreen;
#endif
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (cfg.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w =
      SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(cfg.width, 64), std::max(cfg.height, 64), flags);
  if (!w) {
    log_error("WINDOW", "cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    log_error("WINDOW", "no OpenGL ES 3.0 context: {}", SDL_GetError());
    SDL_DestroyWindow(w);
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  win->context_ = ctx;
  win->fullscreen_ = fullscreen;
  win->max_fps_ = std::max(cfg.max_fps, 0);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w), &mode) == 0 && mode.refresh_rate > 0)
    win->refresh_hz_ = mode.refresh_rate;
  win->want_vsync_ = cfg.vsync;
  win->set_swap_interval();
  win->renderer_ = Renderer::create();
  if (!win->renderer_) return nullptr;
  win->ui_ = std::make_unique<UiPainter>(*win->renderer_, cfg.data_dir);
  win->refresh_size();
  win->last_tick_ = SDL_GetPerformanceCounter();
  return win;
}

Window::~Window() {
  ui_.reset();
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(sdl(window_));
}

int swap_interval_for(int refresh_hz, int max_fps) {
  return max_fps > 0 && refresh_hz > max_fps ? std::max(1, refresh_hz / max_fps) : 1;
}

void Window::set_swap_interval() {
  // The display paces frames: every n-th refresh, so a 120 Hz screen shows an
  // even 60 under a cap of 60 (a 90 Hz one, which 60 does not divide, its own
  // 90). Adaptive vsync first at one refresh a frame; some drivers offer
  // neither, and then the cap sleeps out each frame.
  int n = swap_interval_for(refresh_hz_, max_fps_);
  vsync_ = want_vsync_ && ((n == 1 && SDL_GL_SetSwapInterval(-1) == 0) || SDL_GL_SetSwapInterval(n) == 0);
  if (want_vsync_ && !vsync_) log_debug("WINDOW", "no vsync here; the frame cap paces frames");
  if (!want_vsync_) SDL_GL_SetSwapInterval(0);
}

bool Window::recreate_context() {
  SDL_GL_MakeCurrent(sdl(window_), nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = SDL_GL_CreateContext(sdl(window_));
  if (!context_) {
    log_error("WINDOW", "no new OpenGL ES 3.0 context: {}", SDL_GetError());
    return false;
  }
  return rebuild_gpu_state();
}

bool Window::rebuild_gpu_state() {
  set_swap_interval();
  if (!renderer_->reset()) return false;
  ui_->reset();
  return true;
}

void Window::refresh_size() {
  SDL_GL_GetDrawableSize(sdl(window_), &w_, &h_);
  screen::set_size(w_, h_);
  // Let the desktop's screen saver follow the game's own sleep rule.
  bool awake = screen::sleep_timeout() == screen::kNeverSleep;
  if (awake != keep_awake_) {
    keep_awake_ = awake;
    if (awake)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
}

void Window::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (SDL_SetWindowFullscreen(sdl(window_), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning("WINDOW", "full screen switch failed: {}", SDL_GetError());
    fullscreen_ = !fullscreen_;
  }
  refresh_size();
}

void Window::handle_key(int key, bool down, bool repeat, World* world) {
  if (down && !repeat && key == SDLK_F11) {
    toggle_fullscreen();
    return;
  }
  if (down && !repeat && key == SDLK_F3) {
    show_times_ = !show_times_;
    return;
  }
  if (world) feed_key(*world, key, down);
}

bool Window::poll_events(World* world) {
  bool open = true;
  refresh_size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (lifecycle_.handle_event(e.type, world)) continue;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_RENDER_DEVICE_RESET:
        // On Android SDL sends this after making a new context in place of
        // one lost in the background; it is current already.
        context_ = SDL_GL_GetCurrentContext();
        log_warning("WINDOW", "the GL context was lost; rebuilding what the renderer draws with");
        rebuild_gpu_state();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          refresh_size();
        }
        if (world) feed_pointer(*world, e, w_, h_);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        handle_key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0, world);
        break;
      default:
        if (world) feed_pointer(*world, e, w_, h_);
        break;
    }
  }
  if (world) apply_cursor_lock(*world);
  return open;
}

void Window::draw(World& world, float frame_seconds) {
  // In the background the surface may be gone; drawing waits for the return.
  if (lifecycle_.in_background()) return;
  refresh_size();
  render(world, frame_seconds, 0, w_, h_);
  SDL_GL_SwapWindow(sdl(window_));
}

void Window::render(World& world, float frame_seconds, uint32_t fbo, int w, int h) {
  times_.add(frame_seconds);
  const Settings& st = world.settings();
  GraphicsQuality d;
  int preset = st.get_int(GraphicsQuality::kPresetKey, int(d.preset));
  float scale = st.get_float(GraphicsQuality::kRenderScaleKey, d.render_scale);
  // Bit for bit, so a stored NaN counts as unchanged the next frame.
  if (preset != stored_preset_ ||
      std::bit_cast<uint32_t>(scale) != std::bit_cast<uint32_t>(stored_scale_)) {
    stored_preset_ = preset;
    stored_scale_ = scale;
    renderer_->set_quality(GraphicsQuality::from_stored(preset, scale));
  }
  renderer_->render_world(world, w, h, fbo);
  ui_->begin_frame(w, h, frame_seconds);
  ui_->draw_world_ui(world);
  if (show_times_) ui_->draw_frame_times(times_);
  ui_->end_frame(fbo);
}

float Window::pace() {
  const double freq = double(SDL_GetPerformanceFrequency());
  // With vsync the swap interval paces the frames. Without it the cap sleeps
  // out the rest of the frame; a sleep that wakes a little late costs a
  // fraction of a millisecond, which beats spinning a core on a phone.
  if (max_fps_ > 0 && !vsync_) {
    double left = 1.0 / max_fps_ - double(SDL_GetPerformanceCounter() - last_tick_) / freq;
    if (left > 0.0005) SDL_Delay(Uint32(left * 1000.0));
  }
  uint64_t now = SDL_GetPerformanceCounter();
  float dt = float(double(now - last_tick_) / freq);
  last_tick_ = now;
  return std::clamp(dt, 0.f, 0.25f);
}

}  // namespace eng
