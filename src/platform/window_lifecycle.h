// window_lifecycle.h - the app going to the background and coming back.
//
// On a phone the system may stop the app at any time once it leaves the
// screen, so leaving is treated as possibly the last moment: the settings are
// flushed to disk, sound pauses and the frame loop stops drawing (there may be
// no surface to draw on). The game's own part (pausing a running mission, so
// the pause panel shows on return) is the `on_background` hook. On return,
// sound and drawing resume; a paused mission stays paused until the player
// resumes it.
//
// The Window feeds every SDL event here; tests feed events without a window.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {

class World;

class AppLifecycle {
 public:
  // Handles one SDL event of type `sdl_event_type` (SDL_APP_* and the rest;
  // others are ignored). `world` may be null. True when the event was one of
  // the app's lifecycle events.
  bool handle_event(uint32_t sdl_event_type, World* world);
  // Between leaving and coming back: nothing is drawn.
  bool in_background() const { return background_; }
  // Called once per stay in the background, before the settings are flushed.
  std::function<void(World&)> on_background;

 private:
  void enter_background(World* world);
  void enter_foreground(World* world);
  bool background_ = false;
};

}  // namespace eng
