// on_fail_main_cam.cpp
#include "ambient/on_fail_main_cam.h"

// Switches a referenced camera on as its own object is activated; it never switches the camera off
// again.
void OnFailMainCam::on_enable() {
  if (eng::Camera* cam = MainCam.get(); cam && !cam->enabled()) cam->set_enabled(true);
}

void OnFailMainCam::reflect(eng::ClassBuilder<OnFailMainCam>& c) {
  c.field("MainCam", &OnFailMainCam::MainCam);
}

ENG_REGISTER(OnFailMainCam);
