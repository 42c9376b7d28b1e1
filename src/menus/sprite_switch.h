// sprite_switch.h - the tick / cross of a music or sound toggle button.
//
// Shows the stored state of "Music" (is_music) or "Sound" before its first
// frame and when told: "yes" (muted) shows the cross, anything else the tick.
#pragma once

#include "platform/ui.h"

class sprite_switch : public eng::Behaviour {
 public:
  bool is_music = false;
  eng::Ref<eng::SceneObject> Tick, cross;
  eng::Ref<eng::Image> image_com;  // the button's image; looked up, not used

  void start() override;
  void sprite_swap();   // shows the state of "Music"
  void sprite_swap2();  // shows the state of "Sound"

  static void reflect(eng::ClassBuilder<sprite_switch>& c);

 private:
  void show_state(const char* key);
};
