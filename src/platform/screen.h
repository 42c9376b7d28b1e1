// screen.h - the size of the screen the game draws to, as the game reads it.
//
// Process-wide, like the phone's screen: the window front end writes it when
// the window opens or is resized; headless runs keep the default 1280 x 800 so
// that screen-space rules (the screen centre, pixel rects of cameras and UI)
// give the same answers in tests as on a typical phone held sideways.
#pragma once

namespace eng::screen {

inline constexpr int kDefaultWidth = 1280;
inline constexpr int kDefaultHeight = 800;

// Drawable size in pixels (always at least 1 x 1).
int width();
int height();
// Written by the window front end (and by tests that want another size).
void set_size(int w, int h);
// Back to 1280 x 800 (and the safe margin back to its rule).
void reset();

// The strip kept clear of controls on each long edge of the screen (left and
// right, held sideways), in pixels: camera cut-outs, rounded corners and the
// system's edge gestures live there. Unless set, 8 % of the height on the
// long phones (19:9 and wider) and 3 % elsewhere.
int safe_margin();
// Sets the margin (a device that reports its cut-outs); negative: the rule.
void set_safe_margin(int pixels);

// How long the device may idle before the screen sleeps, in seconds; a
// negative value keeps the screen awake. The window honours it by holding off
// the desktop's screen saver while it is negative.
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;
int sleep_timeout();
void set_sleep_timeout(int seconds);

}  // namespace eng::screen
