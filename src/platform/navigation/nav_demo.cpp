// nav_demo.cpp - NavPatrol: walks an agent through a list of points.
//
// A small example behaviour for test levels and demos: the object's
// NavMeshAgent visits `points` in order (looping if asked) and the object's
// Animator, when it has one, gets the bool "running" while it walks.
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/navigation.h"

namespace eng {

class NavPatrol : public Behaviour {
 public:
  std::vector<Vec3> points;
  bool loop = true;
  int current = -1;
  int arrivals = 0;

  void start() override {
    agent_ = get_component<NavMeshAgent>();
    animator_ = object()->get_component_in_children<Animator>();
    if (!agent_) log_warning("NAVIGATION", "{}: NavPatrol needs a NavMeshAgent", object()->name());
    next();
  }

  void update() override {
    if (!agent_ || current < 0 || agent_->path_pending()) return;
    if (agent_->remaining_distance() > agent_->stopping_distance + 0.1f) return;
    ++arrivals;
    log_debug("NAVIGATION", "{} reached point {}", object()->name(), current);
    next();
  }

  static void reflect(ClassBuilder<NavPatrol>& c) {
    c.field("points", &NavPatrol::points)
        .field("loop", &NavPatrol::loop)
        .field("current", &NavPatrol::current)
        .field("arrivals", &NavPatrol::arrivals);
  }

 private:
  void next() {
    if (!agent_ || points.empty()) return;
    int n = current + 1;
    if (n >= static_cast<int>(points.size())) {
      if (!loop) {
        current = -1;
        if (animator_) animator_->set_bool("running", false);
        return;
      }
      n = 0;
    }
    current = n;
    agent_->set_destination(points[static_cast<size_t>(n)]);
    if (animator_) animator_->set_bool("running", true);
  }

  NavMeshAgent* agent_ = nullptr;
  Animator* animator_ = nullptr;
};

ENG_REGISTER(NavPatrol);

}  // namespace eng
