// curve_move.h - interface elements that slide into place along a curve.
//
// On creation the element remembers where it stands as `targetToReach`.
// Before the first frame and at every later activation `next_obj` is hidden,
// `once` cleared and, with `quick_slide` on, the element jumps by
// `quickSlideDistance` (canvas units, -200 across by default) and
// `incrementStep` restarts at 0.
//
// Every frame, unless the cross-promotion interstitial is on screen or
// `rateUs` is showing: at step >= 0.4 `next_obj` shows (once); at step >= 1
// the slide is over. While the game's time scale is 0.1 or less the step
// grows by 0.025 and the element moves clamp(step, 0, 1) of the way that
// remains, so a slide on a paused screen finishes within 40 frames. Then it
// moves clamp(curve(step), 0, 1) of the remaining way and the step grows by
// speed x frame time.
#pragma once

#include <vector>

#include "platform/animation_curve.h"
#include "platform/object.h"

class curveMove : public eng::Behaviour {
 public:
  static constexpr float kShowAt = 0.4f;
  static constexpr float kPausedStep = 0.025f;
  static constexpr float kPausedTimeScale = 0.1f;

  eng::AnimationCurve curve = eng::AnimationCurve::ease_in_out();
  float speed = 1;
  eng::Vec3 targetToReach{};
  float incrementStep = 0;
  bool quick_slide = true;
  eng::Vec3 quickSlideDistance{-200, 0, 0};
  bool first_time = true;
  std::vector<eng::Ref<eng::SceneObject>> next_obj;
  bool once = false;
  bool effect_completed_msg = false;  // kept for scene data; nothing reads it
  eng::Ref<eng::SceneObject> rateUs;

  void awake() override;
  void start() override;
  void on_enable() override;
  void update() override;
  static void reflect(eng::ClassBuilder<curveMove>& c);

 private:
  void reset();
  void move_towards_target(float fraction);
};
