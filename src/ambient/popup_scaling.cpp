// popup_scaling.cpp
#include "ambient/popup_scaling.h"

#include "ambient/object_lists.h"
#include "platform/world.h"
#include "startup/game_manager1.h"

// Grows an object towards its final scale, driven by the counter `incrementStep`. reset() rewinds
// the state, called from start() the first time and from on_enable() later, with `first_time`
// telling the two apart. update() first asks reveal_and_check_done() whether the pop is over, and
// only then scales and advances the counter. A subclass can override when `next_obj` shows and
// what happens at the sound mark.
void popup_scaling::start() {
  reset();
  first_time = false;
}

void popup_scaling::on_enable() {
  // The first activation is handled by start(), once the scene is settled.
  if (!first_time) reset();
}

void popup_scaling::reset() {
  ambient::set_all_active(next_obj, false);
  once = false;
  shown_ = false;
  // Without `quick_pop` the scale and step are kept, so a pop that already reached 1 just shows
  // `next_obj` again at the next update.
  if (!quick_pop) return;
  object()->set_local_scale(eng::Vec3::one() * initial_scale_factor);
  incrementStep = 0;
  if (is_sound_depended && GameManager1::sound_volume > 0 && hit_sound) {
    play_hit_sound();
    sound_time = static_cast<float>(hit_sound->length());
  }
}

void popup_scaling::update() {
  if (reveal_and_check_done()) return;
  float dt = world().delta_time();
  if (world().time_scale() <= kPausedTimeScale) {
    // At time scale 0 the frame time is 0 and this fixed step alone drives the pop: from 0 it
    // takes 34 frames to pass 1.
    incrementStep += kPausedStep;
    scale_towards();
  }
  scale_towards();
  if (!is_sound_depended || once) {
    incrementStep += speed * dt;
    return;
  }
  // A pop tied to a sound of no length (none played) runs at its own speed
  // rather than dividing by zero.
  incrementStep += sound_time > 0 ? dt / sound_time : speed * dt;
  // A sound of 2 s brings the step to 0.3 after about 0.6 s; setting `once` then hands the step
  // over to `speed` and keeps the mark from repeating.
  if (incrementStep >= kSoundMark) {
    once = true;
    mark_sound_end();
  }
}

void popup_scaling::scale_towards() {
  float t = eng::clamp01(curve.evaluate(incrementStep));
  eng::Vec3 target = eng::Vec3::one() * final_scale_factor;
  object()->set_local_scale(eng::lerp(object()->local_scale(), target, t));
}

bool popup_scaling::reveal_and_check_done() {
  if (incrementStep < 1) return false;
  show_next_once();
  return true;
}

void popup_scaling::mark_sound_end() {
  if (GameManager1::sound_volume > 0 && hit_sound) play_hit_sound();
  eng::Vec3 p = object()->position();
  place_end_effect({p.x, p.y, instantiate_z_pos});
}

// update() gets here in every frame after the end; `shown_` limits the reveal to one per reset(),
// so objects hidden later by other code are not brought back.
void popup_scaling::show_next_once() {
  if (shown_) return;
  shown_ = true;
  ambient::set_all_active(next_obj, true);
}

void popup_scaling::place_end_effect(eng::Vec3 at) {
  if (sound_end_effect) world().instantiate(sound_end_effect, at, eng::Quat{});
}

void popup_scaling::play_hit_sound() {
  if (auto* src = get_component<eng::AudioSource>()) src->play_one_shot(hit_sound);
}

void popup_scaling::reflect(eng::ClassBuilder<popup_scaling>& c) {
  c.field("curve", &popup_scaling::curve)
      .field("speed", &popup_scaling::speed)
      .field("incrementStep", &popup_scaling::incrementStep)
      .field("quick_pop", &popup_scaling::quick_pop)
      .field("first_time", &popup_scaling::first_time)
      .field("next_obj", &popup_scaling::next_obj)
      .field("once", &popup_scaling::once)
      .field("initial_scale_factor", &popup_scaling::initial_scale_factor)
      .field("final_scale_factor", &popup_scaling::final_scale_factor)
      .field("is_sound_depended", &popup_scaling::is_sound_depended)
      .field("hit_sound", &popup_scaling::hit_sound)
      .field("sound_time", &popup_scaling::sound_time)
      .field("sound_end_effect", &popup_scaling::sound_end_effect)
      .field("instantiate_z_pos", &popup_scaling::instantiate_z_pos);
}

ENG_REGISTER(popup_scaling);
