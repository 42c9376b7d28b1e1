// ingame_music.cpp
#include "audio/ingame_music.h"

#include "platform/log.h"

// Drives the AudioSource on the same object, looked up anew on every call, so nothing is cached
// between the start and later track changes; without a source, start logs a warning and
// change_music returns silently.
void ingame_music::start() {
  eng::AudioSource* s = get_component<eng::AudioSource>();
  if (!s) {
    eng::log_warning("AUDIO", "{}: ingame_music has no audio source beside it", object()->path());
    return;
  }
  if (!s->clip) s->clip = clip1;
  s->play();
}

void ingame_music::change_music(int i) {
  eng::AudioSource* s = get_component<eng::AudioSource>();
  if (!s) return;
  s->stop();
  s->clip = i == 1 ? clip1 : clip2;
  s->play();
}

void ingame_music::reflect(eng::ClassBuilder<ingame_music>& c) {
  c.field("clip1", &ingame_music::clip1)
      .field("clip2", &ingame_music::clip2)
      .op("change_music", &ingame_music::change_music);
}

ENG_REGISTER(ingame_music);
