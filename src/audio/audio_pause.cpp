// audio_pause.cpp
#include "audio/audio_pause.h"

#include "platform/audio.h"
#include "platform/world.h"
#include "startup/game_manager1.h"
#include "startup/stored_keys.h"

// Each of the three lifecycle hooks runs follow(), which reads the settings afresh instead of
// caching, so a volume set on the source by other code lasts only until the next update.
float AudioPause::stored_level(eng::Settings& s, bool music) {
  const char* key = music ? keys::music_value : keys::sound_value;
  // This runs before the mute test, so the default is stored even while muted. Muting leaves the
  // saved level alone: 0.7 comes back as 0.7.
  if (!s.has_key(key)) s.set_float(key, kDefaultLevel);
  if (s.get_string(music ? keys::Music : keys::Sound) == "yes") return 0;
  return s.get_float(key, kDefaultLevel);
}

void AudioPause::follow() {
  float level = stored_level(world().settings(), isMusic);
  if (eng::AudioSource* src = get_component<eng::AudioSource>()) src->volume = level;
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = level;
}

void AudioPause::awake() { follow(); }
void AudioPause::start() { follow(); }
void AudioPause::update() { follow(); }

void AudioPause::reflect(eng::ClassBuilder<AudioPause>& c) {
  c.field("isMusic", &AudioPause::isMusic);
}

ENG_REGISTER(AudioPause);
