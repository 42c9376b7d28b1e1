// handle.cpp - the generational slot table.
#include "platform/handle.h"

namespace eng {
namespace detail {
// Gives each Object a slot in one process-wide table and takes the slot back on destruction,
// through a free list where index 0 means none. Raising the generation makes older handles stale.
SlotTable& slot_table() {
  static SlotTable t;
  return t;
}
}  // namespace detail

Object::Object() {
  auto& t = detail::slot_table();
  uint32_t idx;
  if (t.free_head) {
    idx = t.free_head;
    t.free_head = t.slots[idx].next_free;
  } else {
    idx = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  auto& s = t.slots[idx];
  s.ptr = this;
  handle_ = {idx, s.gen};
}

Object::~Object() {
  auto& t = detail::slot_table();
  auto& s = t.slots[handle_.index];
  s.ptr = nullptr;
  ++s.gen;
  // Skips 0 when the count wraps, as an unset Handle has it.
  if (s.gen == 0) s.gen = 1;
  s.next_free = t.free_head;
  t.free_head = handle_.index;
}

void Object::renew_handle() {
  auto& s = detail::slot_table().slots[handle_.index];
  ++s.gen;
  if (s.gen == 0) s.gen = 1;
  handle_.gen = s.gen;
}

}  // namespace eng
