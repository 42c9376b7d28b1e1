// input.cpp - the per-frame input state built from queued events.
#include "platform/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/screen.h"
#include "platform/services.h"

namespace eng {

namespace {

// The index into this table is the Key value itself, so the names must stand in the enum's order.
// Entries are lower case because key_from_name() lowers its input before comparing.
const char* const kKeyNames[] = {
    "none", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "enter", "escape", "tab", "backspace", "left", "right", "up", "down", "left shift",
    "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1", "f2", "f3", "f4",
    "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "back"};
// This catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kKeyNames) == size_t(Key::count_), "one name per key");

// Defined only for b from 0 to 7, one bit for each mouse button in a byte; callers check the range
// first.
constexpr uint8_t bit(int b) { return uint8_t(1u << b); }

}  // namespace

const char* touch_phase_name(TouchPhase p) {
  switch (p) {
    case TouchPhase::began: return "began";
    case TouchPhase::moved: return "moved";
    case TouchPhase::stationary: return "stationary";
    case TouchPhase::ended: return "ended";
    case TouchPhase::cancelled: return "cancelled";
  }
  return "?";
}

// Case is ignored and a few aliases are folded into the table's spelling, so "Return" becomes
// "return", then "enter". An unknown or empty name gives Key::none.
Key key_from_name(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "return") lower = "enter";
  if (lower == "esc") lower = "escape";
  if (lower == "ac back") lower = "back";  // SDL's name of the phone's back key
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (lower == kKeyNames[i]) return Key(i);
  return Key::none;
}

const char* key_name(Key k) {
  size_t i = size_t(k);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "none";
}

// A binding fires on its key or its mouse button; Key::none and -1 leave that half unused. Mouse
// button 1 therefore drives both "Fire2" and "Aim".
Input::Input() {
  fingers_.reserve(kMaxTouches);
  touches_.reserve(kMaxTouches);
  queue_.reserve(64);
  bind_button(Name("Fire1"), {Key::left_ctrl, 0});
  bind_button(Name("Fire2"), {Key::left_alt, 1});
  bind_button(Name("Aim"), {Key::none, 1});
  bind_button(Name("Jump"), {Key::space, -1});
  bind_button(Name("Submit"), {Key::enter, -1});
  bind_button(Name("Cancel"), {Key::escape, -1});
}

// ---------------------------------------------------------------- reading

const Touch* Input::find_touch(int finger_id) const {
  // The pointer goes into touches_, which is rebuilt each frame, so it must not be kept past the
  // next begin_frame().
  for (const Touch& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

// Despite its name, mouse_prev_state_ is the snapshot taken at the start of this frame, so the
// answer stays the same all frame while events keep arriving. Out-of-range buttons, -1 included,
// read as up.
bool Input::mouse_button(int b) const { return b >= 0 && b < 8 && (mouse_prev_state_ & bit(b)); }
bool Input::mouse_button_down(int b) const { return b >= 0 && b < 8 && (mouse_pressed_ & bit(b)); }
bool Input::mouse_button_up(int b) const { return b >= 0 && b < 8 && (mouse_released_ & bit(b)); }

// Reads the frame's snapshot, like the mouse buttons. Key::none is never held, which lets a
// binding use it for "no key".
bool Input::key(Key k) const { return k != Key::none && key_prev_[size_t(k)]; }
bool Input::key_down(Key k) const { return k != Key::none && key_pressed_[size_t(k)]; }
bool Input::key_up(Key k) const { return k != Key::none && key_released_[size_t(k)]; }
// Looks at held state only: a key pressed and released between two frames does not count here,
// though key_down() reports it.
bool Input::any_key() const {
  return std::any_of(key_prev_.begin(), key_prev_.end(), [](uint8_t v) { return v != 0; }) ||
         mouse_prev_state_ != 0;
}

const std::vector<ButtonBinding>* Input::bindings(Name name) const {
  for (const auto& [n, list] : buttons_)
    if (n == name) return &list;
  // An unknown button is logged once per name, since game code may ask for it every frame.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    log_warning("INPUT", "unknown button \"{}\"", name.str());
  }
  return nullptr;
}

// which: 0 held, 1 went down, 2 went up
bool Input::binding_state(const ButtonBinding& b, int which) const {
  bool k = false, m = false;
  if (which == 0) {
    k = key(b.key);
    m = b.mouse_button >= 0 && mouse_button(b.mouse_button);
  } else if (which == 1) {
    k = key_down(b.key);
    m = b.mouse_button >= 0 && mouse_button_down(b.mouse_button);
  } else {
    k = key_up(b.key);
    m = b.mouse_button >= 0 && mouse_button_up(b.mouse_button);
  }
  return k || m;
}

// Held when at least one of the name's bindings is held; an unknown name reads false.
bool Input::button(Name name) const {
  const auto* list = bindings(name);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const ButtonBinding& b) { return binding_state(b, 0); });
}
bool Input::button_down(Name name) const {
  const auto* list = bindings(name);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const ButtonBinding& b) { return binding_state(b, 1); });
}
bool Input::button_up(Name name) const {
  const auto* list = bindings(name);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const ButtonBinding& b) { return binding_state(b, 2); });
}

float Input::axis(Name name) const {
  static const Name mouse_x("Mouse X"), mouse_y("Mouse Y"), horizontal("Horizontal"),
      vertical("Vertical"), wheel("Mouse ScrollWheel");
  // Opposite directions cancel out and doubled keys do not add up: A with Right gives 0, A with
  // Left gives -1.
  auto pair = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
    float v = 0;
    if (key(pos1) || key(pos2)) v += 1;
    if (key(neg1) || key(neg2)) v -= 1;
    return v;
  };
  if (name == mouse_x) return mouse_delta_.x * axis_sensitivity;
  if (name == mouse_y) return mouse_delta_.y * axis_sensitivity;
  if (name == horizontal) return pair(Key::a, Key::left, Key::d, Key::right);
  if (name == vertical) return pair(Key::s, Key::down, Key::w, Key::up);
  if (name == wheel) return scroll_.y;
  // Unlike an unknown button, an unknown axis gives 0 without a log line.
  return 0;
}

// ---------------------------------------------------------------- setup

int Input::screen_width() const { return screen::width(); }
int Input::screen_height() const { return screen::height(); }
void Input::set_screen_size(int w, int h) { screen::set_size(w, h); }

// Adds an alternative to the name's existing bindings instead of replacing them; call
// clear_button() first to rebind.
void Input::bind_button(Name name, ButtonBinding b) {
  for (auto& [n, list] : buttons_)
    if (n == name) {
      list.push_back(b);
      return;
    }
  buttons_.push_back({name, {b}});
}

void Input::clear_button(Name name) {
  std::erase_if(buttons_, [&](const auto& e) { return e.first == name; });
}

// ---------------------------------------------------------------- feeding

void Input::feed_touch(int finger_id, TouchPhase phase, Vec2 position) {
  if (phase == TouchPhase::stationary) return;  // nothing to report
  queue_.push_back({finger_id, phase, position});
}

void Input::feed_mouse_move(Vec2 position) {
  // The position changes at once, but mouse_delta_ is worked out only in begin_frame(), so several
  // moves in a frame become one delta.
  mouse_pos_ = position;
  if (mouse_as_finger_ && (mouse_now_ & bit(0)))
    queue_.push_back({0, TouchPhase::moved, position});
}

// Current state and edges are kept apart: a press and release between two frames leaves the button
// up in mouse_now_, yet both accumulator bits survive, so the click is still seen.
void Input::feed_mouse_button(int button, bool down) {
  if (button < 0 || button >= 8) return;
  bool was = mouse_now_ & bit(button);
  // Without this a repeated report of the same state would count as a new press or release.
  if (was == down) return;
  if (down) {
    mouse_now_ |= bit(button);
    mouse_pressed_acc_ |= bit(button);
  } else {
    mouse_now_ &= uint8_t(~bit(button));
    mouse_released_acc_ |= bit(button);
  }
  if (mouse_as_finger_ && button == 0)
    queue_.push_back({0, down ? TouchPhase::began : TouchPhase::ended, mouse_pos_});
}

void Input::feed_scroll(Vec2 amount) { scroll_acc_ += amount; }

void Input::feed_key(Key k, bool down) {
  if (k == Key::none || k >= Key::count_) return;
  size_t i = size_t(k);
  if (bool(key_now_[i]) == down) return;  // key repeat
  key_now_[i] = down;
  (down ? key_pressed_acc_ : key_released_acc_)[i] = 1;
}

// Lifts whatever is held by feeding ordinary events, so the game sees the releases from the next
// begin_frame() on.
void Input::release_all() {
  for (const Finger& f : fingers_)
    if (f.down && !f.lifted) queue_.push_back({f.id, TouchPhase::cancelled, f.pos});
  // Lifting a finger that only went down in this batch must wait for its began.
  for (size_t i = 0; i < queue_.size(); ++i)
    if (queue_[i].phase == TouchPhase::began) {
      bool ended_later = std::any_of(queue_.begin() + long(i) + 1, queue_.end(), [&](const FingerEvent& e) {
        return e.finger == queue_[i].finger &&
               (e.phase == TouchPhase::ended || e.phase == TouchPhase::cancelled);
      });
      // The queue grows while it is being walked, hence the index instead of an iterator. The
      // added events are cancelled ones, which the loop passes over.
      if (!ended_later) queue_.push_back({queue_[i].finger, TouchPhase::cancelled, queue_[i].pos});
    }
  bool finger0 = mouse_as_finger_;
  mouse_as_finger_ = false;  // the finger-0 lift is already queued above
  for (int b = 0; b < 8; ++b) feed_mouse_button(b, false);
  mouse_as_finger_ = finger0;
  for (size_t k = 1; k < size_t(Key::count_); ++k) feed_key(Key(k), false);
}

// ---------------------------------------------------------------- the frame

Input::Finger* Input::finger(int id, bool create) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  if (!create) return nullptr;
  // The limit matches the capacity reserved in the constructor. A finger turned away here has its
  // later moves and lift dropped too, as only a began creates one.
  if (fingers_.size() >= size_t(kMaxTouches)) {
    log_warning("INPUT", "more than {} fingers down; finger {} ignored", kMaxTouches, id);
    return nullptr;
  }
  fingers_.push_back(Finger{});
  fingers_.back().id = id;
  return &fingers_.back();
}

// False when the event has to wait for the next frame (so that every began
// and every end is shown in a frame of its own).
bool Input::apply(const FingerEvent& e) {
  // Traced for one finger whose began at x=10, moved to x=14 and ended arrive together: the first
  // two apply, the ended waits. This frame shows began with position 14 and raw position 10; the
  // next shows ended.
  bool up = e.phase == TouchPhase::ended || e.phase == TouchPhase::cancelled;
  Finger* f = finger(e.finger, e.phase == TouchPhase::began);
  if (!f) return true;  // a move or lift of a finger that is not down: dropped
  if (e.phase == TouchPhase::began) {
    // A lifted finger stays in fingers_ until build_touches() has shown it, so a new touch reusing
    // its id must wait for that.
    if (f->lifted) return false;  // its previous lift is not shown yet
    // A second began for a finger already down only moves it; its start position and timing stay.
    if (!f->down) {
      f->down = true;
      f->reported = false;
      f->raw = f->last_reported = e.pos;
      f->since_change = 0;
    }
    f->pos = e.pos;
    return true;
  }
  if (f->lifted) return false;
  if (up && !f->reported) return false;  // its began is not shown yet
  f->pos = e.pos;
  if (up) {
    f->lifted = true;
    f->cancelled = e.phase == TouchPhase::cancelled;
  }
  return true;
}

void Input::apply_queue() {
  // Events of a finger keep their order: once one waits, the later ones wait.
  deferred_.clear();
  waiting_.clear();
  for (const FingerEvent& e : queue_) {
    bool blocked = std::find(waiting_.begin(), waiting_.end(), e.finger) != waiting_.end();
    // A blocked event must not reach apply(): a began behind a waiting ended would otherwise be
    // taken as a move of the old touch.
    if (blocked || !apply(e)) {
      if (!blocked) waiting_.push_back(e.finger);
      deferred_.push_back(e);
    }
  }
  // Waiting events become the head of the next batch, ahead of whatever is fed later.
  queue_.swap(deferred_);
}

void Input::build_touches(float dt) {
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.finger_id = f.id;
    t.position = f.pos;
    t.raw_position = f.raw;
    // Measured from the last shown position, so moves from 10 to 12 and then 17 within a frame
    // give one delta of 7.
    t.delta_position = f.pos - f.last_reported;
    // Time adds up over stationary frames and restarts after a move. With 0.016 s frames, two
    // stationary frames and then a move report 0.016, 0.032 and 0.048.
    f.since_change += dt;
    if (f.lifted) {
      t.phase = f.cancelled ? TouchPhase::cancelled : TouchPhase::ended;
    } else if (!f.reported) {
      t.phase = TouchPhase::began;
      t.delta_position = {};
      // From here on apply() accepts this finger's lift.
      f.reported = true;
      f.since_change = 0;
    } else {
      t.phase = t.delta_position == Vec2{} ? TouchPhase::stationary : TouchPhase::moved;
    }
    t.delta_time = f.since_change;
    if (t.phase == TouchPhase::moved) f.since_change = 0;
    f.last_reported = f.pos;
    touches_.push_back(t);
  }
  // Erased only after being copied to touches_, so a lift is shown for exactly one frame and the
  // id is free for the next.
  std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });
}

// Turns everything fed since the last call into the state the readers return for this frame. Call
// it once per frame: a second call would clear the pressed and released edges before the game had
// seen them. Touches may be spread over several frames, but mouse and key edges are not, so a fast
// click shows down and up together while finger 0 ends a frame later.
void Input::begin_frame(float unscaled_dt) {
  ++frame_;
  // Fingers that ended last frame are already gone; a fresh batch applies.
  apply_queue();
  build_touches(unscaled_dt);

  mouse_prev_state_ = mouse_now_;
  mouse_pressed_ = mouse_pressed_acc_;
  mouse_released_ = mouse_released_acc_;
  mouse_pressed_acc_ = mouse_released_acc_ = 0;
  mouse_delta_ = mouse_pos_ - mouse_prev_;
  mouse_prev_ = mouse_pos_;
  scroll_ = scroll_acc_;
  scroll_acc_ = {};
  key_prev_ = key_now_;
  key_pressed_ = key_pressed_acc_;
  key_released_ = key_released_acc_;
  key_pressed_acc_.fill(0);
  key_released_acc_.fill(0);
}

// Unscaled time keeps touch delta times real when the game's time is slowed or paused.
void Input::pre_frame(World& w) { begin_frame(w.time().unscaled_delta_time); }

static ServiceInstaller input_installer{"input", 20, [](World& w, const ServiceOptions& o) {
  auto* in = w.add_system(std::make_unique<Input>());
  // SNIPER_PLATFORM=desktop makes the game take its desktop branches.
  if (const char* kind = std::getenv("SNIPER_PLATFORM")) {
    std::string k = kind;
    // The match is exact and case-sensitive. With the variable unset or unrecognised, the platform
    // kind is left as Input set it up.
    if (k == "desktop") in->set_platform(PlatformKind::desktop);
    else if (k == "phone" || k == "touch") in->set_platform(PlatformKind::touch_phone);
    else log_warning("INPUT", "SNIPER_PLATFORM={} is neither desktop nor phone; using phone", k);
  }
}};

}  // namespace eng
