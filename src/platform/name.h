// name.h - interned names for messages, operations, tags and fields.
//
// A Name is a small integer standing for a string; equal strings give equal
// Names, so dispatch by name is an index into a table. Interning a new string
// allocates once; keep hot names in statics:
//   static const eng::Name k_damage_is{"damage_is"};
// Names are process-wide and never freed. Frame-loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Name {
 public:
  constexpr Name() = default;  // the empty name, id 0
  Name(std::string_view s);    // NOLINT: implicit from literals is the point
  Name(const char* s) : Name(std::string_view(s)) {}
  Name(const std::string& s) : Name(std::string_view(s)) {}
  uint32_t id() const { return id_; }
  std::string_view str() const;
  bool empty() const { return id_ == 0; }
  bool operator==(const Name&) const = default;
  // Looks a string up without interning it; returns the empty name when unknown.
  static Name find(std::string_view s);
  static uint32_t count();

 private:
  uint32_t id_ = 0;
};

}  // namespace eng

template <>
struct std::hash<eng::Name> {
  size_t operator()(eng::Name n) const noexcept { return n.id(); }
};
