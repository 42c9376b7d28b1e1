// rotate.cpp
#include "ambient/rotate.h"

#include "platform/log.h"

// Builds Euler angles from the axis name in each frame and applies them as a turn relative to the
// current rotation.
void rotate::reflect(eng::ClassBuilder<rotate>& c) {
  c.field("rotate_along", &rotate::rotate_along).field("speed", &rotate::speed);
}

void rotate::update() {
  float dt = world().delta_time();
  eng::Vec3 e;
  if (rotate_along == "y")
    e = {0, speed, 0};
  else if (rotate_along == "z")
    e = {0, 0, speed};
  else if (rotate_along == "x")
    e = {speed * dt, 0, 0};
  else if (rotate_along == "-x")
    e = {-speed * dt, 0, 0};
  else if (rotate_along == "-z")
    e = {0, 0, -speed * dt};
  else {
    // The names must match exactly, so "-y" or "X" ends here, with a log line every frame and no
    // turn.
    eng::log_debug("please! check your cordinate for rotating for " + object()->name());
    return;
  }
  object()->rotate(e);
}

ENG_REGISTER(rotate);
