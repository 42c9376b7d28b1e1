// curve_move.cpp
#include "ambient/curve_move.h"

#include "ads/custom_interstitial.h"
#include "ambient/object_lists.h"
#include "platform/world.h"

// Slides an element back to the position recorded here, which must be read before reset moves the
// element away. Start does the first reset and on_enable the later ones; update then closes part
// of the remaining gap each frame.
void curveMove::awake() { targetToReach = object()->local_position(); }

void curveMove::start() {
  reset();
  first_time = false;
}

void curveMove::on_enable() {
  // Skips the activation that comes before start; otherwise both would reset and the element would
  // jump twice, to -400 instead of -200.
  if (!first_time) reset();
}

void curveMove::reset() {
  ambient::set_all_active(next_obj, false);
  once = false;
  // Without quick_slide the step is kept, so a finished slide does not run again, though next_obj
  // is still hidden and shown anew.
  if (!quick_slide) return;
  object()->set_local_position(object()->local_position() + quickSlideDistance);
  incrementStep = 0;
}

void curveMove::update() {
  eng::SceneObject* rate = rateUs.get();
  if (Custom_Interstitial::custom_ins_started || (rate && rate->active_in_hierarchy())) return;
  // Tested before the end check, so a long frame that takes the step from 0.39 to 1.2 still shows
  // next_obj.
  if (incrementStep >= kShowAt && !once) {
    once = true;
    ambient::set_all_active(next_obj, true);
  }
  if (incrementStep >= 1) return;
  if (world().time_scale() <= kPausedTimeScale) {
    // A fixed step, since scaled frame time hardly advances here. From 200 units away the first
    // such frame covers 0.025 of the gap, 5 units, before the curve's own move.
    incrementStep += kPausedStep;
    move_towards_target(incrementStep);
  }
  move_towards_target(curve.evaluate(incrementStep));
  incrementStep += speed * world().delta_time();
}

void curveMove::move_towards_target(float fraction) {
  object()->set_local_position(
      eng::lerp(object()->local_position(), targetToReach, eng::clamp01(fraction)));
}

void curveMove::reflect(eng::ClassBuilder<curveMove>& c) {
  c.field("curve", &curveMove::curve)
      .field("speed", &curveMove::speed)
      .field("targetToReach", &curveMove::targetToReach)
      .field("incrementStep", &curveMove::incrementStep)
      .field("quick_slide", &curveMove::quick_slide)
      .field("quickSlideDistance", &curveMove::quickSlideDistance)
      .field("first_time", &curveMove::first_time)
      .field("next_obj", &curveMove::next_obj)
      .field("once", &curveMove::once)
      .field("effect_completed_msg", &curveMove::effect_completed_msg)
      .field("rateUs", &curveMove::rateUs);
}

ENG_REGISTER(curveMove);
