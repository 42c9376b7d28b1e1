// audio_pause.h - keeps an audio source at the player's stored volume.
//
// Beside an AudioSource: on creation, before the first frame and every frame
// it sets the source's volume to the stored level, "music_value" when isMusic
// and "sound_value" otherwise, and copies the same level into
// GameManager1::music_volume or sound_volume, so a change on the settings
// screen reaches every sound at once. A level the player switched off on the
// settings screen (stored "Music" / "Sound" = "yes") counts as 0, so the
// mute holds in every scene and not only until the next frame. A missing
// level is stored as 0.5, the game's default.
#pragma once

#include "platform/object.h"
#include "platform/settings.h"

class AudioPause : public eng::Behaviour {
 public:
  static constexpr float kDefaultLevel = 0.5f;

  bool isMusic = false;  // the source carries music (else effects and voices)

  void awake() override;
  void start() override;
  void update() override;

  // The level now in force for music or for effects (0 when switched off).
  static float stored_level(eng::Settings& s, bool music);

  static void reflect(eng::ClassBuilder<AudioPause>& c);

 private:
  void follow();
};
