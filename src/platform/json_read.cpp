// json_read.cpp - the one JSON reader of data files and remote answers.
#include "platform/json_read.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "platform/scene.h"

namespace eng {

namespace {

// Byte offset where nesting first goes deeper than `max_depth`, or npos.
// Strings and comments are skipped as the parser skips them, so for any
// text the parser accepts the count is exact; for text it rejects, the
// parser reports the error anyway. The parser itself is not recursive, but
// what walks the document afterwards (copies, the scene builder) is.
size_t too_deep_at(std::string_view t, int max_depth) {
  int depth = 0;
  for (size_t i = 0, n = t.size(); i < n; ++i) {
    char c = t[i];
    if (c == '"') {
      for (++i; i < n && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '/') {
      while (i < n && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
      for (i += 2; i + 1 < n && !(t[i] == '*' && t[i + 1] == '/'); ++i) {
      }
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// nlohmann's text is "[json.exception.parse_error.101] parse error at line
// L, column C: syntax error ..."; keep only the description, the place is ours.
std::string description(const Json::exception& e) {
  std::string what = e.what();
  size_t p = what.find("] ");
  what = p == std::string::npos ? what : what.substr(p + 2);
  if (what.rfind("parse error at ", 0) == 0)
    if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
  return what;
}

}  // namespace

bool parse_json(std::string_view text, Json& out, std::string& err, int max_depth) {
  out = nullptr;
  if (size_t at = too_deep_at(text, max_depth); at != std::string_view::npos) {
    err = text_location(text, at) + ": nested deeper than " + std::to_string(max_depth) + " levels";
    return false;
  }
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, true, true);
    return true;
  } catch (const Json::parse_error& e) {
    err = text_location(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + description(e);
  } catch (const Json::exception& e) {
    // A number outside double range ("number overflow parsing '1e400'").
    err = description(e);
  } catch (const std::exception& e) {
    err = e.what();  // out of memory
  }
  out = nullptr;
  return false;
}

bool json_int(const Json& j, int& out) {
  constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > uint64_t(hi)) return false;
    out = int(j.get<uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // NaN fails both comparisons; the bounds are exact in double.
    if (!(d >= double(lo) && d <= double(hi)) || d != std::trunc(d)) return false;
    out = int(d);
    return true;
  }
  return false;
}

bool json_float(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}

}  // namespace eng
