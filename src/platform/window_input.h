// window_input.h - SDL events into the Input service (internal to the window).
#pragma once

union SDL_Event;

namespace eng {

class World;

// Hides and captures the mouse while the game asks (Input::cursor_locked);
// the mouse then moves a virtual pointer, so "Mouse X" keeps turning the view.
void apply_cursor_lock(World& w);
// A key went down or up; `sdl_key` is an SDL keycode.
void feed_key(World& w, int sdl_key, bool down);
// Mouse, wheel, touch and focus events; others are ignored. `width` and
// `height` are the drawable size in pixels.
void feed_pointer(World& w, const SDL_Event& e, int width, int height);

}  // namespace eng
