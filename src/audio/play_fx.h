// play_fx.h - button click and purchase sounds, on the main camera of every scene.
//
// Buttons all over the game send Click / play_click_sound (a plain click),
// LOCKED_Click (a locked level was pressed) or buy (a purchase or upgrade)
// to the object tagged "MainCamera". Each plays its clip once on the camera's
// own audio source at volume scale 1, and nothing while
// GameManager1::sound_volume is 0 or less.
#pragma once

#include "platform/audio.h"
#include "platform/object.h"

class play_fx : public eng::Behaviour {
 public:
  eng::AudioClipRef click_sound;
  eng::AudioClipRef LOCKED_click_sound;
  eng::AudioClipRef buy_click_sound;

  void play_click_sound();
  void Click();
  void LOCKED_Click();
  void buy();

  static void reflect(eng::ClassBuilder<play_fx>& c);

 private:
  void play(const eng::AudioClipRef& clip);
};
