// play_fx.cpp
#include "audio/play_fx.h"

#include "platform/log.h"
#include "startup/game_manager1.h"

// Four button operations choose among three clips and hand the choice to play, which tests the
// shared effects level and then uses the source on the same object. Because the level comes first,
// a muted game returns without logging a missing source.
void play_fx::play(const eng::AudioClipRef& clip) {
  if (GameManager1::sound_volume <= 0) return;
  if (eng::AudioSource* s = get_component<eng::AudioSource>())
    s->play_one_shot(clip, 1);
  else
    eng::log_warning("AUDIO", "{}: play_fx has no audio source beside it", object()->path());
}

void play_fx::play_click_sound() { play(click_sound); }
// Does the same as play_click_sound, under a second message name.
void play_fx::Click() { play(click_sound); }
void play_fx::LOCKED_Click() { play(LOCKED_click_sound); }
void play_fx::buy() { play(buy_click_sound); }

void play_fx::reflect(eng::ClassBuilder<play_fx>& c) {
  c.field("click_sound", &play_fx::click_sound)
      .field("LOCKED_click_sound", &play_fx::LOCKED_click_sound)
      .field("buy_click_sound", &play_fx::buy_click_sound)
      .op("play_click_sound", &play_fx::play_click_sound)
      .op("Click", &play_fx::Click)
      .op("LOCKED_Click", &play_fx::LOCKED_Click)
      .op("buy", &play_fx::buy);
}

ENG_REGISTER(play_fx);
