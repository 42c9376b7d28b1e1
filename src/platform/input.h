// input.h - touches, mouse, keys and named buttons, one state per frame.
//
// Game code reads one consistent input state per frame: the touches with
// their finger id, phase, position and movement since the last frame; the
// mouse buttons, position and the "Mouse X" / "Mouse Y" axes; keys; and named
// buttons such as "Aim" or "Fire1".
//
// Coordinates: screen pixels, origin at the bottom-left corner, y up (the
// game's touch rules measure heights from the bottom of the screen). A window
// front end converts its own coordinates with window_to_screen().
//
// Who feeds it: the window (SDL events), a scenario or a test. Events fed
// between two frames are queued; the World's pre_frame turns them into the
// new frame state (begin_frame()). A World-less test calls begin_frame() by
// hand. Rules of the frame state:
//   - a touch is `began` in the frame it went down, `moved` in a frame in
//     which its position changed, `stationary` otherwise, and `ended` (or
//     `cancelled`) for exactly one frame after it was lifted, then it is gone;
//   - a touch that goes down and up between two frames still shows `began`
//     in one frame and `ended` in the next, so a quick tap is never lost;
//   - with mouse_as_finger (on by default) the left mouse button acts as
//     finger 0, so the touch rules of the game work on a desktop. A window
//     on a real touch screen feeds touches and drops the mouse events that
//     the system makes up from them (SDL_TOUCH_MOUSEID).
// The platform kind is a setting (set_platform, or SNIPER_PLATFORM=desktop /
// phone in the environment). A desktop window reports itself as a touch
// platform by default so that the touch branches of the game run there.
//
//   auto* in = world().system<eng::Input>();
//   for (const eng::Touch& t : in->touches())
//     if (t.phase == eng::TouchPhase::moved) yaw += t.delta_position.x * k;
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/name.h"
#include "platform/world.h"

namespace eng {

enum class TouchPhase : uint8_t { began, moved, stationary, ended, cancelled };
const char* touch_phase_name(TouchPhase p);

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 position{};        // pixels, bottom-left origin
  Vec2 delta_position{};  // movement since the last frame, pixels
  Vec2 raw_position{};    // where it went down
  float delta_time = 0;   // seconds since its last change
  int tap_count = 1;
};

// The keys the game and the desktop front end use. Letters and digits are
// contiguous so that key_from_name("f") works without a table.
enum class Key : uint16_t {
  none = 0,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
  space, enter, escape, tab, backspace,
  left, right, up, down,
  left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  back,  // the phone's back button (Escape on a desktop)
  count_
};
// "f", "space", "escape", "left shift"... (the names a designer writes, in
// any case; SDL_GetKeyName's names work too); Key::none for an unknown name.
Key key_from_name(std::string_view name);
const char* key_name(Key k);

enum class MouseButton : uint8_t { left = 0, right = 1, middle = 2 };

enum class PlatformKind : uint8_t { desktop, touch_phone };

// What a named button is bound to. A button is held while any binding is.
struct ButtonBinding {
  Key key = Key::none;
  int mouse_button = -1;  // -1: none
};

class Input final : public System {
 public:
  static constexpr int kMaxTouches = 10;

  Input();

  // ---------------------------------------------------------------- reading
  std::span<const Touch> touches() const { return {touches_.data(), touches_.size()}; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  // The i-th touch of this frame (0 <= i < touch_count()).
  const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
  // The touch with this finger id in this frame, or null.
  const Touch* find_touch(int finger_id) const;

  Vec2 mouse_position() const { return mouse_pos_; }
  bool mouse_button(int b) const;       // held
  bool mouse_button_down(int b) const;  // went down this frame
  bool mouse_button_up(int b) const;    // went up this frame
  Vec2 mouse_scroll() const { return scroll_; }

  bool key(Key k) const;
  bool key_down(Key k) const;
  bool key_up(Key k) const;
  bool any_key() const;

  // Named buttons ("Fire1", "Aim", "Jump", "Submit", "Cancel" by default).
  // An unknown name reads false and logs "INPUT: unknown button ..." once.
  bool button(Name name) const;
  bool button_down(Name name) const;
  bool button_up(Name name) const;
  // Named axes: "Mouse X" / "Mouse Y" (mouse movement this frame in pixels
  // times axis_sensitivity), "Horizontal" / "Vertical" (-1..1 from A/D,
  // W/S and the arrow keys), "Mouse ScrollWheel". Unknown names read 0.
  float axis(Name name) const;

  // The screen the game is shown on, in pixels (platform/screen.h).
  int screen_width() const;
  int screen_height() const;
  PlatformKind platform() const { return platform_; }
  bool is_touch_platform() const { return platform_ == PlatformKind::touch_phone; }
  uint64_t frame() const { return frame_; }

  // A request the window applies each frame: lock (hide and capture) the
  // mouse cursor. Keeping the screen awake is screen::set_sleep_timeout.
  bool cursor_locked() const { return cursor_locked_; }
  void set_cursor_locked(bool on) { cursor_locked_ = on; }

  // ---------------------------------------------------------------- setup
  // Sets the process-wide screen size (screen::set_size); the window calls
  // it when it opens and on every resize.
  void set_screen_size(int w, int h);
  void set_platform(PlatformKind k) { platform_ = k; }
  // Left mouse button as finger 0 (default on).
  void set_mouse_as_finger(bool on) { mouse_as_finger_ = on; }
  bool mouse_as_finger() const { return mouse_as_finger_; }
  void bind_button(Name name, ButtonBinding b);
  void clear_button(Name name);
  float axis_sensitivity = 0.1f;  // "Mouse X" per pixel of movement

  // ---------------------------------------------------------------- feeding
  // Window pixels (origin top-left, y down) to screen pixels.
  Vec2 window_to_screen(float x, float y) const { return {x, float(screen_height()) - y}; }
  // A finger goes down, moves or comes up (ended or cancelled). A moved or
  // up event for a finger that is not down is ignored; a second began for a
  // finger that is down is taken as a move. Position in screen pixels.
  void feed_touch(int finger_id, TouchPhase phase, Vec2 position);
  void feed_mouse_move(Vec2 position);
  void feed_mouse_button(int button, bool down);
  void feed_scroll(Vec2 amount);
  void feed_key(Key k, bool down);
  // Lifts every finger, button and key (the window lost focus).
  void release_all();

  // Builds the next frame's state from the events fed since the last call.
  // The World calls it in pre_frame; call it yourself only without a World.
  void begin_frame(float unscaled_dt = 1.f / 60.f);

  // System
  void pre_frame(World& w) override;

 private:
  struct FingerEvent {
    int finger;
    TouchPhase phase;
    Vec2 pos;
  };
  struct Finger {
    int id = 0;
    bool down = false;       // down in the input world
    bool lifted = false;     // came up since the last frame
    bool cancelled = false;
    bool reported = false;   // has shown `began` in a frame
    Vec2 pos{}, last_reported{}, raw{};
    float since_change = 0;
  };
  Finger* finger(int id, bool create);
  bool apply(const FingerEvent& e);
  void apply_queue();
  void build_touches(float dt);
  const std::vector<ButtonBinding>* bindings(Name name) const;
  bool binding_state(const ButtonBinding& b, int which) const;

  std::vector<FingerEvent> queue_, deferred_;
  std::vector<int> waiting_;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  Vec2 mouse_pos_{}, mouse_prev_{}, mouse_delta_{}, scroll_{}, scroll_acc_{};
  uint8_t mouse_now_ = 0, mouse_prev_state_ = 0, mouse_pressed_ = 0, mouse_released_ = 0;
  uint8_t mouse_pressed_acc_ = 0, mouse_released_acc_ = 0;
  using KeyBits = std::array<uint8_t, size_t(Key::count_)>;
  KeyBits key_now_{}, key_prev_{}, key_pressed_{}, key_released_{};
  KeyBits key_pressed_acc_{}, key_released_acc_{};
  std::vector<std::pair<Name, std::vector<ButtonBinding>>> buttons_;
  mutable std::vector<Name> warned_;
  PlatformKind platform_ = PlatformKind::touch_phone;
  bool mouse_as_finger_ = true;
  bool cursor_locked_ = false;
  uint64_t frame_ = 0;
};

}  // namespace eng
