// ingame_music.h - the mission (and menu) music on the object tagged "ingame_music".
//
// Before its first frame it starts its own audio source (on clip1, the calm
// track, when the source has no clip of its own). change_music(i) restarts
// the music from the beginning on clip1 when i is 1 and on clip2, the combat
// track, otherwise; the gun sends change_music(2) when the enemies are
// alarmed and an exploding barrel or building does too. The music plays on
// through pause (sound runs on real time).
#pragma once

#include "platform/audio.h"
#include "platform/object.h"

class ingame_music : public eng::Behaviour {
 public:
  eng::AudioClipRef clip1;  // calm
  eng::AudioClipRef clip2;  // combat

  void start() override;
  void change_music(int i);

  static void reflect(eng::ClassBuilder<ingame_music>& c);
};
