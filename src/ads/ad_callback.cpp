// ad_callback.cpp - registered panel handlers.
#include "ads/ad_callback.h"

#include <algorithm>

void AdCallback::add(eng::Behaviour* owner, std::function<void()> fn) {
  remove(owner);  // one handler per owner: activating twice registers once
  entries_.push_back(Entry{owner, std::move(fn)});
}

void AdCallback::remove(const eng::Behaviour* owner) {
  std::erase_if(entries_, [&](const Entry& e) { return !e.owner || e.owner.get() == owner; });
}

bool AdCallback::registered() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.owner); });
}

int AdCallback::count() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.owner); }));
}

void AdCallback::operator()() {
  std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
  // A handler may register or remove others: run a copy.
  std::vector<Entry> now = entries_;
  for (Entry& e : now)
    if (e.owner) e.fn();
}
