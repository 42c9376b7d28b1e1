// fade.h - the screen fade played when the scope comes up or goes down.
//
// On the object tagged "fade". `fade_in()` (sent by the gun and the input
// controller) cross-fades its AnimationPlayer to the clip `anim_name`.
//
// Our clips carry timing only, so the picture the clip fades is named here:
// late in every frame `overlay` (a full-screen graphic, usually black) takes
// the opacity `alpha`(normalised time of the clip) while the clip plays, and
// is fully clear otherwise, so the view goes dark at the switch and clears as
// the clip runs. Without an overlay only the clip plays.
#pragma once

#include <string>

#include "platform/animation_curve.h"
#include "platform/object.h"
#include "platform/ui.h"

class fade : public eng::Behaviour {
 public:
  std::string anim_name;
  eng::Ref<eng::Graphic> overlay;
  eng::AnimationCurve alpha = eng::AnimationCurve::linear(0, 1, 1, 0);  // opacity over the clip
  void fade_in();
  void late_update() override;
  static void reflect(eng::ClassBuilder<fade>& c);
};
