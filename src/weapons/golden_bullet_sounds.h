// golden_bullet_sounds.h - the golden bullet's fire, flight and hit sounds.
//
// On the golden bullet. Its audio player is freed from the bullet before the
// first frame, so that the sounds outlive the bullet. Each play step does
// nothing while bullet_manager's is_sound_on is off, and is silent while the
// stored "Sound" is "yes" (effects muted). The hit step first stops the
// looping flight sound, and whether it plays or not, the audio player is
// removed 0.5 s later (also when the bullet goes before its hit).
#pragma once

#include "platform/audio.h"
#include "platform/object.h"

class golden_bullet_sounds : public eng::Behaviour {
 public:
  static constexpr float kRemoveAfterHit = 0.5f;

  eng::AudioClipRef bullet_fire_sound, bullet_moving_sound, bullet_hit_sound;
  eng::Ref<eng::AudioSource> audio_player;

  void start() override;
  void on_destroy() override;

  void play_fire_sound();
  void play_moving_sound();
  void play_hit_sound();
  void set_repeating();
  void set_non_repeating();

  static void reflect(eng::ClassBuilder<golden_bullet_sounds>& c);

 private:
  bool allowed() const;
  void play_clip(const eng::AudioClipRef& clip);
  bool removal_scheduled_ = false;
};
