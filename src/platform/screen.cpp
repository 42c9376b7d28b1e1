// screen.cpp - process-wide screen size and sleep timeout.
#include "platform/screen.h"

namespace eng::screen {
namespace {
int g_width = kDefaultWidth;
int g_height = kDefaultHeight;
int g_sleep = kSystemSetting;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }
void set_size(int w, int h) {
  g_width = w < 1 ? 1 : w;
  g_height = h < 1 ? 1 : h;
}
void reset() { set_size(kDefaultWidth, kDefaultHeight); }
int sleep_timeout() { return g_sleep; }
void set_sleep_timeout(int seconds) { g_sleep = seconds; }

}  // namespace eng::screen
