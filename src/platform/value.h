// value.h - the one argument a named message or button binding carries.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/handle.h"
#include "platform/math.h"

namespace eng {

class SceneObject;

// Declared argument type of an operation, and the type a Value holds.
enum class ArgType : uint8_t { none, boolean, integer, number, string, object, vector };

const char* arg_type_name(ArgType t);

struct Value {
  ArgType type = ArgType::none;
  union {
    bool b;
    int64_t i;
    double f;
  };
  std::string_view s;  // not owned: valid for the duration of the call
  Handle o;
  Vec3 v{};  // a point or direction (hit points, blast centres)

  Value() : i(0) {}
  Value(bool v) : type(ArgType::boolean), i(0) { b = v; }  // NOLINT
  Value(int v) : type(ArgType::integer), i(v) {}           // NOLINT
  Value(int64_t v) : type(ArgType::integer), i(v) {}       // NOLINT
  Value(float v) : type(ArgType::number), f(v) {}          // NOLINT
  Value(double v) : type(ArgType::number), f(v) {}         // NOLINT
  Value(std::string_view v) : type(ArgType::string), i(0), s(v) {}  // NOLINT
  Value(const char* v) : Value(std::string_view(v)) {}               // NOLINT
  Value(SceneObject* obj);                                           // NOLINT
  Value(Vec3 vec) : type(ArgType::vector), i(0), v(vec) {}           // NOLINT

  // Conversions used when delivering to a receiver of a declared type. Numbers
  // convert between each other (a whole-number receiver drops the fraction,
  // toward zero); bools convert to 0/1; nothing else converts (a vector
  // reaches only a vector receiver).
  bool converts_to(ArgType t) const { return t == type || t == ArgType::none || converts_slow(t); }
  bool converts_slow(ArgType t) const;
  bool as_bool() const;
  int as_int() const;
  float as_float() const;
  SceneObject* as_object() const;
  Vec3 as_vector() const { return type == ArgType::vector ? v : Vec3{}; }
};

}  // namespace eng
