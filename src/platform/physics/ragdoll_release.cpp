// ragdoll_release.cpp - RagdollRelease: lets a kinematic body fall as a ragdoll.
//
// An example behaviour for test levels and demos: `delay` seconds after it
// starts (or when "release" is called), every Rigidbody on its object and
// below stops being kinematic, so jointed bones fall under gravity.
#include "platform/physics.h"

namespace eng {

class RagdollRelease : public Behaviour {
 public:
  float delay = 1.f;  // seconds; below 0 waits for "release"
  bool released = false;

  void start() override {
    if (delay >= 0) invoke("release", delay);
  }

  void release() {
    std::vector<Rigidbody*> bodies;
    object()->get_components_in_children<Rigidbody>(bodies, true);
    for (Rigidbody* rb : bodies) rb->is_kinematic = false;
    released = true;
  }

  static void reflect(ClassBuilder<RagdollRelease>& c) {
    c.field("delay", &RagdollRelease::delay)
        .field("released", &RagdollRelease::released)
        .op("release", &RagdollRelease::release);
  }
};

ENG_REGISTER(RagdollRelease);

}  // namespace eng
