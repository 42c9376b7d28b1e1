// handle.h - weak references to scene objects and behaviours.
//
// Every SceneObject and Behaviour is an eng::Object with a generational slot in
// one process-wide table. A Ref<T> keeps the slot index and generation; once
// the target is destroyed the slot's generation moves on and the Ref reads
// empty. Use Ref<T> for anything kept across frames (a target, an owner, a
// bullet's hit object); raw pointers are fine within one call.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

class Object;

namespace detail {
struct Slot {
  Object* ptr = nullptr;
  uint32_t gen = 1;
  uint32_t next_free = 0;
};
struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  uint32_t free_head = 0;
};
SlotTable& slot_table();
}  // namespace detail

struct Handle {
  uint32_t index = 0;
  uint32_t gen = 0;
  bool operator==(const Handle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Handle handle() const { return handle_; }
  // Unique for the life of the process (slot and generation together).
  uint64_t instance_id() const { return (uint64_t(handle_.gen) << 32) | handle_.index; }
  // Moves this object on to a new generation of its slot: every Ref to it
  // reads empty from now on, as if it had been destroyed. A recycled object
  // (a pooled prefab instance coming back to life) starts with no Refs to it.
  void renew_handle();

 protected:
  // A copy is a new object with its own slot; assigning keeps the handle.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }

 private:
  Handle handle_;
};

inline Object* resolve(Handle h) {
  auto& t = detail::slot_table();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const detail::Slot& s = t.slots[h.index];
  return s.gen == h.gen ? s.ptr : nullptr;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}  // NOLINT
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT: upcast
  T* get() const { return static_cast<T*>(resolve(h_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { h_ = {}; }
  Handle handle() const { return h_; }
  // True when this was never set (as opposed to set and since destroyed).
  bool never_set() const { return h_.index == 0; }
  // Where the handle is kept, for loaders that set references after a build.
  Handle* handle_slot() { return &h_; }

 private:
  Handle h_;
};

// Lists of references are walked as arrays of handles.
static_assert(sizeof(Ref<Object>) == sizeof(Handle));

}  // namespace eng
