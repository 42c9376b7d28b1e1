// enable_after.h - shows a placed object's mesh a moment after it appears.
//
// On creation it hides its own MeshRenderer; before the first frame it
// detaches its object from its parent (keeping the world pose) unless
// `is_boat`, and shows the mesh again 0.03 s later (`enable_mesh`, a
// scheduled call in scaled time). `destroy()` does nothing; it answers a
// message some scenes send.
#pragma once

#include "platform/object.h"

class enable_after : public eng::Behaviour {
 public:
  static constexpr float kDelay = 0.03f;
  bool is_boat = false;
  void awake() override;
  void start() override;
  void enable_mesh();
  void destroy() {}
  static void reflect(eng::ClassBuilder<enable_after>& c);
};
