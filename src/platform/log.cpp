// log.cpp - the line sink and the test capture.
#include "platform/log.h"

#include <SDL_log.h>

#include <cstdio>

namespace eng::logging {
namespace {
std::vector<LogLine> g_lines;
LogLevel g_stderr_level = LogLevel::debug;
bool g_stderr_on = true;
constexpr size_t kMaxLines = 10000;
const char* level_name(LogLevel l) {
  switch (l) {
    case LogLevel::debug: return "debug";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "?";
}
SDL_LogPriority priority(LogLevel l) {
  switch (l) {
    case LogLevel::debug: return SDL_LOG_PRIORITY_DEBUG;
    case LogLevel::warning: return SDL_LOG_PRIORITY_WARN;
    case LogLevel::error: return SDL_LOG_PRIORITY_ERROR;
  }
  return SDL_LOG_PRIORITY_INFO;
}
#ifndef __ANDROID__
// The desktop keeps its plain lines on stderr ("[warning] TAG: text").
void to_stderr(void*, int, SDL_LogPriority, const char* message) {
  std::fprintf(stderr, "%s\n", message);
}
#endif
// Lines go through SDL's log, which reaches the platform's own: logcat on
// Android, stderr here. Every level is let through; our own filter decides.
// (SDL_Quit puts the priorities back, hence the look each time.)
void print(LogLevel level, const std::string& text) {
#ifndef __ANDROID__
  static const bool ready = (SDL_LogSetOutputFunction(&to_stderr, nullptr), true);
  (void)ready;
#endif
  if (SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION) > SDL_LOG_PRIORITY_DEBUG)
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority(level), "[%s] %s", level_name(level),
                 text.c_str());
}
}  // namespace

void write(LogLevel level, std::string_view tag, std::string_view message) {
  std::string text;
  if (!tag.empty()) {
    text.reserve(tag.size() + 2 + message.size());
    text.append(tag).append(": ");
  }
  text.append(message);
  if (g_stderr_on && level >= g_stderr_level)
    print(level, text);
  // Halve the capture rather than grow without bound in long runs.
  if (g_lines.size() >= kMaxLines) g_lines.erase(g_lines.begin(), g_lines.begin() + kMaxLines / 2);
  g_lines.push_back({level, std::move(text)});
}

const std::vector<LogLine>& captured() { return g_lines; }
void clear_capture() { g_lines.clear(); }
bool captured_contains(std::string_view needle) {
  for (auto& l : g_lines)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}
void set_stderr_level(LogLevel level) { g_stderr_level = level; }
void set_stderr_enabled(bool on) { g_stderr_on = on; }

}  // namespace eng::logging
