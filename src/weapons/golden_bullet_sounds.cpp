// golden_bullet_sounds.cpp
#include "weapons/golden_bullet_sounds.h"

#include "platform/world.h"
#include "weapons/bullet_manager.h"

// Plays the golden bullet's fire, flight and hit clips through one audio source, so each clip
// takes the place of the one before. start detaches a source that sits on another object, letting
// the hit sound outlast the bullet; its removal is then arranged either at the hit or in
// on_destroy. A clip plays only if the manager allows sound and the stored setting does not mute
// it.
bool golden_bullet_sounds::allowed() const {
  bullet_manager* m = bullet_manager::Instance();
  return m && m->is_sound_on;
}

void golden_bullet_sounds::play_clip(const eng::AudioClipRef& clip) {
  eng::AudioSource* src = audio_player.get();
  if (!src || !clip) return;
  if (world().settings().get_string("Sound") == "yes") return;  // effects muted
  src->clip = clip;
  src->volume = 1;
  src->play();
}

void golden_bullet_sounds::start() {
  if (eng::AudioSource* src = audio_player.get())
    if (src->object() != object()) src->object()->detach();
}

void golden_bullet_sounds::play_fire_sound() {
  if (allowed()) play_clip(bullet_fire_sound);
}

void golden_bullet_sounds::play_moving_sound() {
  if (!allowed()) return;
  // Set before playing, so the flight sound loops until play_hit_sound ends it.
  set_repeating();
  play_clip(bullet_moving_sound);
}

void golden_bullet_sounds::play_hit_sound() {
  if (!allowed()) return;
  // Must come before the hit clip: it stops the flight sound and clears the loop, which would
  // otherwise repeat the hit.
  set_non_repeating();
  play_clip(bullet_hit_sound);
  if (eng::AudioSource* src = audio_player.get()) {
    // The delay leaves the detached source time to play the hit clip. The flag below keeps
    // on_destroy from stopping that clip and scheduling a second removal.
    if (src->object() != object()) world().destroy(src->object(), kRemoveAfterHit);
    removal_scheduled_ = true;
  }
}

void golden_bullet_sounds::set_repeating() {
  if (eng::AudioSource* src = audio_player.get()) src->loop = true;
}

void golden_bullet_sounds::set_non_repeating() {
  eng::AudioSource* src = audio_player.get();
  if (!src) return;
  if (src->is_playing()) {
    src->clip = nullptr;
    src->stop();
  }
  src->loop = false;
}

void golden_bullet_sounds::on_destroy() {
  // A freed audio player must not stay behind in the scene (sounds switched
  // off, or the bullet removed before its hit).
  eng::AudioSource* src = audio_player.get();
  // A source on the bullet's own object goes with it, so only a separate one needs removing here.
  if (src && !removal_scheduled_ && src->object() != object()) {
    set_non_repeating();
    world().destroy(src->object(), kRemoveAfterHit);
  }
}

void golden_bullet_sounds::reflect(eng::ClassBuilder<golden_bullet_sounds>& c) {
  c.field("bullet_fire_sound", &golden_bullet_sounds::bullet_fire_sound)
      .field("bullet_moving_sound", &golden_bullet_sounds::bullet_moving_sound)
      .field("bullet_hit_sound", &golden_bullet_sounds::bullet_hit_sound)
      .field("audio_player", &golden_bullet_sounds::audio_player)
      .op("play_fire_sound", &golden_bullet_sounds::play_fire_sound)
      .op("play_moving_sound", &golden_bullet_sounds::play_moving_sound)
      .op("play_hit_sound", &golden_bullet_sounds::play_hit_sound)
      .op("set_repeating", &golden_bullet_sounds::set_repeating)
      .op("set_non_repeating", &golden_bullet_sounds::set_non_repeating);
}

ENG_REGISTER(golden_bullet_sounds);
