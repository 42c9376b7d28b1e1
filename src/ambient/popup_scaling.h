// popup_scaling.h - panels and icons that pop in by growing along a curve.
//
// Before the first frame and at every later activation: `next_obj` is hidden
// and `once` cleared; with `quick_pop` on, the object takes the uniform scale
// `initial_scale_factor`, `incrementStep` restarts at 0, and with
// `is_sound_depended` (and the game's sound on) `hit_sound` plays once on the
// object's AudioSource and `sound_time` becomes its length.
//
// Every frame, until the pop is over:
//   - the scale moves towards `final_scale_factor` by clamp(curve(step), 0, 1)
//     of what remains (twice while the game's time scale is 0.1 or less, with
//     step first raised by 0.03, so a pop on a paused screen still finishes);
//   - step grows by speed x frame time, or with `is_sound_depended` by frame
//     time / sound_time until it first reaches 0.3: then the sound's end is
//     marked (`hit_sound` again and `sound_end_effect` placed at the object's
//     x and y and at z = instantiate_z_pos) and step goes on by speed.
// At step >= 1 `next_obj` shows, once, and the pop stops. (popup_scaling_disable
// is the variant that reveals earlier.)
#pragma once

#include <vector>

#include "platform/animation_curve.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/scene.h"

class popup_scaling : public eng::Behaviour {
 public:
  static constexpr float kPausedStep = 0.03f;     // step per frame while the game is paused
  static constexpr float kSoundMark = 0.3f;       // step at which the pop sound ends
  static constexpr float kPausedTimeScale = 0.1f;

  eng::AnimationCurve curve = eng::AnimationCurve::ease_in_out();
  float speed = 1;
  float incrementStep = 0;
  bool quick_pop = true;
  bool first_time = true;
  std::vector<eng::Ref<eng::SceneObject>> next_obj;
  bool once = false;
  float initial_scale_factor = 0;
  float final_scale_factor = 1;
  bool is_sound_depended = false;
  eng::AudioClipRef hit_sound;
  float sound_time = 0;
  eng::PrefabRef sound_end_effect;
  float instantiate_z_pos = -22;

  void start() override;
  void on_enable() override;
  void update() override;
  static void reflect(eng::ClassBuilder<popup_scaling>& c);

 protected:
  // Shows `next_obj` when its moment has come; true when the pop is over.
  virtual bool reveal_and_check_done();
  // The sound's end (step first at 0.3 with is_sound_depended).
  virtual void mark_sound_end();
  void show_next_once();
  void place_end_effect(eng::Vec3 at);
  void play_hit_sound();

 private:
  void reset();
  void scale_towards();
  bool shown_ = false;
};
