// screen.cpp - process-wide screen size and sleep timeout.
#include "platform/screen.h"

namespace eng::screen {
namespace {
int g_width = kDefaultWidth;
int g_height = kDefaultHeight;
int g_sleep = kSystemSetting;
// Negative means no margin was set, so safe_margin() works one out from the current size.
int g_safe = -1;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }
void set_size(int w, int h) {
  g_width = w < 1 ? 1 : w;
  g_height = h < 1 ? 1 : h;
}
void reset() {
  set_size(kDefaultWidth, kDefaultHeight);
  g_safe = -1;
}
int safe_margin() {
  if (g_safe >= 0) return g_safe;
  const bool long_phone = g_width >= g_height * 1.9f;
  // Adding 0.5 before the cut to int rounds to the nearest pixel: at 1280 x 800 the width is under
  // 1520, so 800 * 0.03 gives 24.
  return int(g_height * (long_phone ? 0.08f : 0.03f) + 0.5f);
}
void set_safe_margin(int pixels) { g_safe = pixels < 0 ? -1 : pixels; }
int sleep_timeout() { return g_sleep; }
void set_sleep_timeout(int seconds) { g_sleep = seconds; }

}  // namespace eng::screen
