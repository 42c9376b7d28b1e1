// clip_size_manager.h - the HUD's ammunition display: one icon per bullet.
//
// The gun sends set_bullet_active with its loaded bullets after every change.
// Icon i (from 1; element 0 of `bullets` is never touched) is shown exactly
// when i <= the bullets loaded; a count below the level read at start plays
// the fired-bullet animation. `count_text` (optional) shows the number loaded
// beside the icons, which a large clip (a machine gun's) outnumbers.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

class clip_size_manager : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> bullets;  // element 0 unused
  eng::Ref<eng::SceneObject> fired_bullet_anim;
  eng::Ref<eng::Text> count_text;
  int last_time_bullets = 0;  // the clip-size level read at start

  void start() override;
  void set_bullet_active(int numbers);

  static void reflect(eng::ClassBuilder<clip_size_manager>& c);

 private:
  bool reported_ = false;
};
