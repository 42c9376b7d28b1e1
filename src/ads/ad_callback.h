// ad_callback.h - a process-wide callback that panels register with.
//
// The cross-promotion panels hand the ad manager their "show" and "hide"
// operations: each adds its own handler when it is activated and removes it
// when it is deactivated. Calling the callback runs every registered handler
// whose owner still exists, in the order they were added; a handler whose
// owner is gone is dropped, so a panel destroyed with its scene is never called.
#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"

class AdCallback {
 public:
  void add(eng::Behaviour* owner, std::function<void()> fn);
  // Removes every handler of this owner.
  void remove(const eng::Behaviour* owner);
  void clear() { entries_.clear(); }
  // True when a handler with a living owner is registered.
  bool registered() const;
  int count() const;
  void operator()();

 private:
  struct Entry {
    eng::Ref<eng::Behaviour> owner;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
};
