// animals_sfx.h - an enemy soldier's idle sounds and death cry.
//
// On each enemy soldier, beside its health behaviour. Before the first frame
// it takes its audio source. Then, one cycle at a time: wait a random time
// between minRandomTime and maxRandomTime (scaled seconds), and unless the
// soldier has died meanwhile (retagged "dead_soldier", or PlayDieSounds ran)
// play a random normalSounds clip and start the next cycle. A cycle that
// draws an empty entry ends the idle sounds. PlayDieSounds, called by the
// soldier's death handling, cuts off whatever plays and cries a random
// dieSounds clip at volume scale 5. Nothing sounds while
// GameManager1::sound_volume is 0 or less.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/coroutine.h"
#include "platform/object.h"

class AnimalsSFX : public eng::Behaviour {
 public:
  static constexpr float kDieVolume = 5;

  std::vector<eng::AudioClipRef> normalSounds;
  std::vector<eng::AudioClipRef> dieSounds;
  float minRandomTime = 4;
  float maxRandomTime = 9;
  bool canPlay = false;  // the next frame starts a cycle
  eng::Ref<eng::AudioSource> myPlayer;

  void start() override;
  void update() override;
  void PlayDieSounds();

  static void reflect(eng::ClassBuilder<AnimalsSFX>& c);

 private:
  bool soldier_is_dead() const;
  eng::Task idle_cycle();
  bool died_ = false;
};
