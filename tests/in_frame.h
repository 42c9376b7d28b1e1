// in_frame.h - runs a test's calls inside the next frame's update, where the
// engine's frame rules hold (a destroyed object lingers until the frame ends).
// Outside a frame a destruction happens at once, so calls made straight from
// a test body must not touch what an earlier call removed.
#pragma once

#include <functional>

#include "platform/object.h"

class in_frame : public eng::Behaviour {
 public:
  std::function<void()> calls;
  void update() override {
    if (auto c = std::move(calls)) c();
    calls = nullptr;
  }
  static void reflect(eng::ClassBuilder<in_frame>&) {}
};
