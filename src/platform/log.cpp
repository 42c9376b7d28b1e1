// log.cpp - the line sink and the test capture.
#include "platform/log.h"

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
}  // namespace

void write(LogLevel level, std::string_view tag, std::string_view message) {
  std::string text;
  if (!tag.empty()) {
    text.reserve(tag.size() + 2 + message.size());
    text.append(tag).append(": ");
  }
  text.append(message);
  if (g_stderr_on && level >= g_stderr_level)
    std::fprintf(stderr, "[%s] %s\n", level_name(level), text.c_str());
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
