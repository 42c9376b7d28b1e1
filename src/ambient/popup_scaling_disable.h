// popup_scaling_disable.h - a pop-in that reveals what follows half way.
//
// As popup_scaling, except that `next_obj` shows once the step reaches 0.5
// (the pop still runs to 1), and the sound's end places `sound_end_effect` at
// the fixed point (instantiate_x_pos, instantiate_y_pos, instantiate_z_pos)
// without playing the hit sound again.
#pragma once

#include "ambient/popup_scaling.h"

class popup_scaling_disable : public popup_scaling {
 public:
  static constexpr float kShowAt = 0.5f;
  float instantiate_x_pos = -22;
  float instantiate_y_pos = -22;
  static void reflect(eng::ClassBuilder<popup_scaling_disable>& c);

 protected:
  bool reveal_and_check_done() override;
  void mark_sound_end() override;
};
