// window_input.cpp - SDL events into the Input service.
#include "platform/window_input.h"

#include <SDL.h>

#include <array>

#include "platform/input.h"
#include "platform/world.h"

namespace eng {

namespace {

// Letters, digits and function keys are mapped by offset, so the engine's Key values must run
// consecutively in SDL's order: SDLK_c is two past SDLK_a and gives Key::a + 2. A key with no
// match gives Key::none, which feed_key drops.
Key key_of(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::a) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::f1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return Key::space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::enter;
    case SDLK_ESCAPE:
      return Key::escape;
    case SDLK_AC_BACK:
      return Key::back;
    case SDLK_TAB:
      return Key::tab;
    case SDLK_BACKSPACE:
      return Key::backspace;
    case SDLK_LEFT:
      return Key::left;
    case SDLK_RIGHT:
      return Key::right;
    case SDLK_UP:
      return Key::up;
    case SDLK_DOWN:
      return Key::down;
    case SDLK_LSHIFT:
      return Key::left_shift;
    case SDLK_RSHIFT:
      return Key::right_shift;
    case SDLK_LCTRL:
      return Key::left_ctrl;
    case SDLK_RCTRL:
      return Key::right_ctrl;
    case SDLK_LALT:
      return Key::left_alt;
    case SDLK_RALT:
      return Key::right_alt;
    default:
      return Key::none;
  }
}

// SDL finger ids are arbitrary 64-bit numbers; the game wants small ones.
// Finger 0 is the mouse's while the mouse acts as a finger.
struct FingerMap {
  // An entry means something only while its `used` flag is set; without that test, a finger with
  // id 0 would match every free slot.
  std::array<SDL_FingerID, Input::kMaxTouches> sdl{};
  std::array<bool, Input::kMaxTouches> used{};
  int find(SDL_FingerID f) const {
    for (int i = 0; i < Input::kMaxTouches; ++i)
      if (used[size_t(i)] && sdl[size_t(i)] == f) return i;
    return -1;
  }
  // Takes the lowest free slot from `first` up. When none is left it gives -1, and that finger
  // stays unheard until it touches down again.
  int take(SDL_FingerID f, int first) {
    for (int i = first; i < Input::kMaxTouches; ++i)
      if (!used[size_t(i)]) {
        used[size_t(i)] = true;
        sdl[size_t(i)] = f;
        return i;
      }
    return -1;
  }
};
FingerMap& fingers() {
  static FingerMap m;
  return m;
}

// With a window 1280 points wide and a drawable of 2560 pixels, x = 100 becomes 200. Without mouse
// focus the size stays 0 and the scale is 1. There is no offset, so relative steps can be scaled
// here too.
Vec2 window_pixels(int x, int y, int width, int height) {
  // Mouse events come in window points; on a high-density screen the
  // drawable has more pixels than the window has points.
  int ww = 0, wh = 0;
  SDL_Window* win = SDL_GetMouseFocus();
  if (win) SDL_GetWindowSize(win, &ww, &wh);
  float sx = ww > 0 ? float(width) / float(ww) : 1.f, sy = wh > 0 ? float(height) / float(wh) : 1.f;
  return {float(x) * sx, float(y) * sy};
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the drawable
// size directly, without window_pixels.
void feed_finger(Input& in, const SDL_TouchFingerEvent& f, int width, int height) {
  Vec2 pos = in.window_to_screen(f.x * float(width), f.y * float(height));
  FingerMap& m = fingers();
  int id = m.find(f.fingerId);
  if (f.type == SDL_FINGERDOWN) {
    // A second down for a finger already held keeps its slot.
    if (id < 0) id = m.take(f.fingerId, in.mouse_as_finger() ? 1 : 0);
    if (id >= 0) in.feed_touch(id, TouchPhase::began, pos);
  } else if (id >= 0 && f.type == SDL_FINGERMOTION) {
    in.feed_touch(id, TouchPhase::moved, pos);
  } else if (id >= 0 && f.type == SDL_FINGERUP) {
    in.feed_touch(id, TouchPhase::ended, pos);
    // Freed only after the end is fed, so the next finger down may reuse the number.
    m.used[size_t(id)] = false;
  }
}

}  // namespace

// While the cursor is locked SDL reports motion only as relative steps.
struct MouseLock {
  bool on = false;
  Vec2 pos{};
};
MouseLock& lock() {
  static MouseLock m;
  return m;
}

void apply_cursor_lock(World& w) {
  auto* in = w.system<Input>();
  bool want = in && in->cursor_locked();
  MouseLock& m = lock();
  // Called on every poll, so SDL is touched only on a change. If SDL refuses, `on` keeps its old
  // value and the next poll tries again.
  if (want == m.on) return;
  if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0) return;
  m.on = want;
  // Relative steps add up from here, so the pointer does not jump when the lock begins.
  if (want) m.pos = in->mouse_position();
}

void feed_key(World& w, int sdl_key, bool down) {
  auto* in = w.system<Input>();
  Key k = key_of(sdl_key);
  if (in && k != Key::none) in->feed_key(k, down);
}

void feed_pointer(World& w, const SDL_Event& e, int width, int height) {
  auto* in = w.system<Input>();
  if (!in) return;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      if (lock().on) {
        Vec2 step = window_pixels(e.motion.xrel, e.motion.yrel, width, height);
        // Window y grows downward and screen y upward: a step of (3, 5) adds (3, -5). The sum is
        // not clamped to the window.
        lock().pos += Vec2{step.x, -step.y};
        in->feed_mouse_move(lock().pos);
      } else {
        Vec2 p = window_pixels(e.motion.x, e.motion.y, width, height);
        in->feed_mouse_move(in->window_to_screen(p.x, p.y));
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // The position goes in before the button, so a press lands where it happened. Under the lock
      // the summed position stands instead.
      if (!lock().on) {
        Vec2 p = window_pixels(e.button.x, e.button.y, width, height);
        in->feed_mouse_move(in->window_to_screen(p.x, p.y));
      }
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b >= 0) in->feed_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      in->feed_scroll({e.wheel.preciseX, e.wheel.preciseY});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      feed_finger(*in, e.tfinger, width, height);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        in->release_all();
        // A finger still down now has no slot, so its later moves and lift are ignored until a new
        // touch.
        fingers() = {};
      }
      return;
    default:
      return;
  }
}

}  // namespace eng
