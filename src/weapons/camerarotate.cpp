// camerarotate.cpp - mouse pitch.
#include "weapons/camerarotate.h"

#include "platform/input.h"
#include "platform/log.h"

namespace {
// Accumulates vertical mouse movement in rotationY and writes it to the object as pitch each
// frame. Recoil goes into the same angle, so it shows at the next update() and passes through the
// same limits.
const eng::Name k_Aim{"Aim"};
const eng::Name k_mouse_y{"Mouse Y"};
}  // namespace

void camerarotate::update() {
  auto* in = world().system<eng::Input>();
  if (!in) return;
  float gain = normalSens;
  if (in->button(k_Aim)) {
    gain = aimSens;
    eng::log_debug("zooming");
  }
  rotationY += in->axis(k_mouse_y) * gain * smooth * world().delta_time() * speed;
  // Clamping the stored angle keeps no overshoot, so reversing the mouse at a limit responds at
  // once.
  rotationY = eng::clamp(rotationY, minimumY, maximumY);
  eng::Vec3 e = object()->local_euler_angles();
  object()->set_local_euler_angles({-rotationY, e.y, 0});
}

// At a 0.02 s frame, a recoil of 10 adds 0.02 * 10 * 20 = 4 degrees.
void camerarotate::dorecoil(float recoil) { rotationY += world().delta_time() * recoil * 20; }

void camerarotate::reflect(eng::ClassBuilder<camerarotate>& c) {
  c.field("sensitivityY", &camerarotate::sensitivityY)
      .field("minimumY", &camerarotate::minimumY)
      .field("maximumY", &camerarotate::maximumY)
      .field("rotationY", &camerarotate::rotationY)
      .field("aimSens", &camerarotate::aimSens)
      .field("normalSens", &camerarotate::normalSens)
      .field("speed", &camerarotate::speed)
      .field("smooth", &camerarotate::smooth)
      .op("dorecoil", &camerarotate::dorecoil);
}

ENG_REGISTER(camerarotate);
