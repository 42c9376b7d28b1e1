// named_enum.h - enum fields written by name in data files.
//
// Specialise NamedEnum<E> with a `names` array (index = enum value) and the
// field reads "capsule" as well as a plain number, and writes the name.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "platform/reflect.h"

namespace eng {

template <class E>
struct NamedEnum;

template <class E>
concept HasNamedEnum = std::is_enum_v<E> && requires { NamedEnum<E>::names; };

template <HasNamedEnum E>
struct FieldIO<E> {
  static bool read(const Json& j, E& v, LoadContext& c) {
    const auto& names = NamedEnum<E>::names;
    const int n = int(std::size(names));
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < n) {
      v = E(j.get<int>());
      return true;
    }
    if (j.is_string())
      for (int i = 0; i < n; ++i)
        if (j.get_ref<const std::string&>() == names[i]) {
          v = E(i);
          return true;
        }
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    c.error("expected one of " + list);
    return false;
  }
  static void write(Json& out, const E& v) {
    const auto& names = NamedEnum<E>::names;
    out = int(v) >= 0 && size_t(v) < std::size(names) ? Json(names[int(v)]) : Json(int(v));
  }
};

}  // namespace eng
