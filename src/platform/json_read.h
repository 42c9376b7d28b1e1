// json_read.h - reading our own JSON data files and remote JSON safely.
//
// Every data file (scenes, prefabs, materials, controllers, term tables, ad
// tables) and every JSON answer from the network is parsed here, so a bad
// file is one error line and a fallback, never an exception or a crash:
// syntax errors, numbers outside double range (1e400) and nesting deeper
// than any of our files uses (which would run recursive readers out of
// stack) all come back as a failure with a message. Comments are allowed.
//
// Numbers in data are converted with json_int / json_float, which refuse a
// value the target type cannot hold instead of converting it blindly.
#pragma once

#include <string>
#include <string_view>

#include "platform/reflect.h"

namespace eng {

// Deepest nesting of arrays and objects a file may have. Our scenes use
// well under 40 levels; the limit only keeps hostile input from exhausting
// the stack of the readers that walk a document recursively.
inline constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`. On failure returns false, leaves `out` null and
// sets `err` to "line L, column C: what went wrong" (or just the problem
// when no place is known). Never throws.
bool parse_json(std::string_view text, Json& out, std::string& err, int max_depth = kMaxJsonDepth);

// A whole number in int's range: an integer, or a float with no fraction.
// False (and `out` untouched) for anything else, 1e30 and 5000000000 included.
bool json_int(const Json& j, int& out);
// A finite number in float's range; false (and `out` untouched) otherwise.
bool json_float(const Json& j, float& out);

}  // namespace eng
