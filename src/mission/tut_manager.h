// tut_manager.h - a small help switch beside the tutorial.
//
// custom_start() records the object of the main camera (the object tagged
// "MainCamera" when no camera is enabled there); stop_help() turns the help
// off and hides this object. Nothing in the game calls them; a scene may
// bind them to buttons.
#pragma once

#include "platform/world.h"

class tut_manager : public eng::Behaviour {
 public:
  bool should_show_help = false;
  eng::Ref<eng::SceneObject> main_camera_obj;

  void custom_start();
  void stop_help();

  static void reflect(eng::ClassBuilder<tut_manager>& c);
};
