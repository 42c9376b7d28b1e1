// on_fail_main_cam.h - brings the main camera back when a screen shows.
//
// On activation (the fail screen appearing, for instance) it switches the
// camera of `MainCam` back on when it is off; a missing camera is skipped.
#pragma once

#include "platform/object.h"
#include "platform/render/camera.h"

class OnFailMainCam : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> MainCam;
  void on_enable() override;
  static void reflect(eng::ClassBuilder<OnFailMainCam>& c);
};
