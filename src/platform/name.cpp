// name.cpp - the intern table.
#include "platform/name.h"

#include <deque>
#include <unordered_map>

namespace eng {
namespace {
// Maps each distinct string to its index in a growing list, using a hash map for the way in and
// the index itself for the way back; slot 0 is the empty string.
struct Table {
  std::deque<std::string> strings{std::string()};  // deque keeps views stable
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0}};
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Name::Name(std::string_view s) {
  Table& t = table();
  auto it = t.ids.find(s);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  t.strings.emplace_back(s);
  id_ = static_cast<uint32_t>(t.strings.size() - 1);
  // The key must view the stored copy, since the caller's characters may not outlive this call.
  t.ids.emplace(t.strings.back(), id_);
}

std::string_view Name::str() const { return table().strings[id_]; }

Name Name::find(std::string_view s) {
  Table& t = table();
  auto it = t.ids.find(s);
  Name n;
  if (it != t.ids.end()) n.id_ = it->second;
  return n;
}

uint32_t Name::count() { return static_cast<uint32_t>(table().strings.size()); }

}  // namespace eng
