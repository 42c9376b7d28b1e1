// tut_manager.cpp
#include "mission/tut_manager.h"

#include "platform/render/camera.h"

namespace {
// Keeps a reference to the main camera's object and a help flag that can be switched off.
const eng::Name k_MainCamera{"MainCamera"};
}

// The tag lookup is only the fallback; when it finds nothing either, the reference ends up empty.
void tut_manager::custom_start() {
  if (eng::Camera* cam = eng::Camera::main(world()))
    main_camera_obj = cam->object();
  else
    main_camera_obj = world().find_with_tag(k_MainCamera);
}

// Deactivates the object this behaviour sits on, not just the flag.
void tut_manager::stop_help() {
  should_show_help = false;
  object()->set_active(false);
}

void tut_manager::reflect(eng::ClassBuilder<tut_manager>& c) {
  c.field("should_show_help", &tut_manager::should_show_help)
      .field("main_camera_obj", &tut_manager::main_camera_obj)
      .op("custom_start", &tut_manager::custom_start)
      .op("stop_help", &tut_manager::stop_help);
}

ENG_REGISTER(tut_manager);
