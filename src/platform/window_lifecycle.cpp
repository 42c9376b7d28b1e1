// window_lifecycle.cpp - pausing on the way to the background, resuming on return.
#include "platform/window_lifecycle.h"

#include <SDL.h>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace eng {

bool AppLifecycle::handle_event(uint32_t type, World* world) {
  switch (type) {
    // Android sends "will" then "did"; other platforms may send only one of them.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      enter_background(world);
      return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      enter_foreground(world);
      return true;
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
      // The process may be gone before the next frame: keep what the player has.
      if (world) world->settings().save();
      return true;
    default:
      return false;
  }
}

void AppLifecycle::enter_background(World* world) {
  if (background_) return;
  background_ = true;
  log_debug("APP", "to the background");
  if (!world) return;
  if (on_background) on_background(*world);
  world->settings().save();
  if (auto* audio = world->system<AudioSystem>()) audio->set_paused(true);
}

void AppLifecycle::enter_foreground(World* world) {
  if (!background_) return;
  background_ = false;
  log_debug("APP", "back from the background");
  if (!world) return;
  if (auto* audio = world->system<AudioSystem>()) audio->set_paused(false);
}

}  // namespace eng
