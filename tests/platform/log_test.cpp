// Log lines go through SDL's log (logcat on a phone, stderr on the desktop).
#include "platform/log.h"

#include <SDL_log.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<SDL_LogPriority, std::string>> g_seen;
// Lines of other categories are dropped, so messages from SDL itself cannot upset the exact
// comparison below.
void keep(void*, int category, SDL_LogPriority p, const char* message) {
  if (category == SDL_LOG_CATEGORY_APPLICATION) g_seen.emplace_back(p, message);
}

TEST(Log, LinesReachSdlsLogAtTheirPriorityUnlessMuted) {
  eng::logging::set_stderr_enabled(true);
  // The lowest level is let through, or the debug line would be filtered out before it reached
  // SDL.
  eng::logging::set_stderr_level(eng::LogLevel::debug);
  eng::log_debug("TEST", "first {}", 1);  // SDL's log is set up by the first line
  SDL_LogOutputFunction before = nullptr;
  void* data = nullptr;
  // The current output is saved so that later tests get it back once keep has done its work.
  SDL_LogGetOutputFunction(&before, &data);
  SDL_LogSetOutputFunction(&keep, nullptr);
  g_seen.clear();
  eng::log_debug("TEST", "a {}", 2);
  eng::log_warning("TEST", "b");
  eng::log_error("TEST", "c");
  eng::logging::set_stderr_enabled(false);
  // Had muting failed, this line would show up as a fourth entry and break the comparison.
  eng::log_error("TEST", "muted");
  eng::logging::set_stderr_enabled(true);
  SDL_LogSetOutputFunction(before, data);
  const std::vector<std::pair<SDL_LogPriority, std::string>> want = {
      {SDL_LOG_PRIORITY_DEBUG, "[debug] TEST: a 2"},
      {SDL_LOG_PRIORITY_WARN, "[warning] TEST: b"},
      {SDL_LOG_PRIORITY_ERROR, "[error] TEST: c"}};
  EXPECT_EQ(g_seen, want);
  EXPECT_TRUE(eng::logging::captured_contains("TEST: muted")) << "still captured";
}

}  // namespace
