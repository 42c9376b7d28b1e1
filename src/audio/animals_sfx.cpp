// animals_sfx.cpp
#include "audio/animals_sfx.h"

#include "platform/log.h"
#include "platform/random.h"
#include "startup/game_manager1.h"

namespace {
const eng::Name k_dead_soldier{"dead_soldier"};
}

void AnimalsSFX::start() {
  // A source already assigned through the reflected field is kept; the lookup only fills a gap.
  if (!myPlayer) myPlayer = get_component<eng::AudioSource>();
  canPlay = true;
}

void AnimalsSFX::update() {
  if (!canPlay) return;
  // Cleared before the coroutine starts so later frames cannot start a second one; only a cycle
  // that runs to its end sets it again.
  canPlay = false;
  start_coroutine(idle_cycle());
}

bool AnimalsSFX::soldier_is_dead() const { return died_ || object()->compare_tag(k_dead_soldier); }

eng::Task AnimalsSFX::idle_cycle() {
  co_await eng::wait_seconds(eng::rng().range(minRandomTime, maxRandomTime));
  // Tested after the wait because death can come during it.
  if (soldier_is_dead()) co_return;
  if (normalSounds.empty()) {
    eng::log_warning("AUDIO", "{}: no normalSounds; the soldier stays quiet", object()->path());
    co_return;
  }
  // Relies on an exclusive upper bound: 3 clips must give index 0 to 2.
  const eng::AudioClipRef& c = normalSounds[size_t(eng::rng().range(0, int(normalSounds.size())))];
  if (!c) co_return;
  eng::AudioSource* s = myPlayer.get();
  // Muting skips the clip but not the next cycle, so sounds return once volume rises.
  if (s && GameManager1::sound_volume > 0) s->play_one_shot(c, 1);
  canPlay = true;
}

void AnimalsSFX::PlayDieSounds() {
  // Set before the early returns, so a waiting cycle stops even without a source.
  died_ = true;
  eng::AudioSource* s = myPlayer ? myPlayer.get() : get_component<eng::AudioSource>();
  if (!s) return;
  // Precedes the volume check so muting still cuts the idle clip.
  s->stop();
  if (GameManager1::sound_volume <= 0) return;
  if (dieSounds.empty()) {
    eng::log_warning("AUDIO", "{}: no dieSounds for the death cry", object()->path());
    return;
  }
  s->play_one_shot(dieSounds[size_t(eng::rng().range(0, int(dieSounds.size())))], kDieVolume);
}

void AnimalsSFX::reflect(eng::ClassBuilder<AnimalsSFX>& c) {
  c.field("normalSounds", &AnimalsSFX::normalSounds)
      .field("dieSounds", &AnimalsSFX::dieSounds)
      .field("minRandomTime", &AnimalsSFX::minRandomTime)
      .field("maxRandomTime", &AnimalsSFX::maxRandomTime)
      .field("canPlay", &AnimalsSFX::canPlay)
      .field("myPlayer", &AnimalsSFX::myPlayer)
      .op("PlayDieSounds", &AnimalsSFX::PlayDieSounds);
}

ENG_REGISTER(AnimalsSFX);
