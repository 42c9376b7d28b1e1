// log.h - debug / warning / error lines, tagged by subsystem.
//
// Every line goes to stderr (unless muted) and into an in-memory capture that
// tests read. Game code logs the exact texts its rules quote, with no tag:
//   eng::log_debug("level number is greater than what we have made");
// Engine code tags its lines: eng::log_error("SCENE", "{}: {}", file, what).
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { debug, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;  // "TAG: message" for tagged lines, the bare message otherwise
};

namespace logging {
void write(LogLevel level, std::string_view tag, std::string_view message);
// Lines kept since the last clear (at most the last 10,000).
const std::vector<LogLine>& captured();
void clear_capture();
// True when any captured line contains `needle`.
bool captured_contains(std::string_view needle);
// Lines below `level` are not printed to stderr (they are still captured).
void set_stderr_level(LogLevel level);
void set_stderr_enabled(bool on);
}  // namespace logging

inline void log_debug(std::string_view message) {
  logging::write(LogLevel::debug, {}, message);
}
inline void log_warning(std::string_view message) {
  logging::write(LogLevel::warning, {}, message);
}
inline void log_error(std::string_view message) {
  logging::write(LogLevel::error, {}, message);
}
template <class... A>
void log_debug(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::debug, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void log_warning(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::warning, tag, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void log_error(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
  logging::write(LogLevel::error, tag, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace eng
