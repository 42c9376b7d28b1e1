// camerarotate.h - a pitch-only look driven by the desktop mouse.
//
// Every frame "Mouse Y" turns the object's pitch, with the slower aimSens gain
// while the "Aim" button is held; recoil (dorecoil) tips it up.
#pragma once

#include "platform/object.h"

class camerarotate : public eng::Behaviour {
 public:
  float sensitivityY = 6;
  float minimumY = -70, maximumY = 70;
  float rotationY = 0;
  float aimSens = 2, normalSens = 6;
  float speed = 1, smooth = 0.5f;

  void update() override;
  void dorecoil(float recoil);

  static void reflect(eng::ClassBuilder<camerarotate>& c);
};
