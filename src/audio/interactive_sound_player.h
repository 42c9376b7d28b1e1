// interactive_sound_player.h - the mission's radio voice and shared effect sounds.
//
// One per mission scene, on the object tagged "interactive_sound" (it tags
// its object itself on creation). Other game code sends it named messages
// (play_head_shot, play_mission_accomplished, play_fire_sound...); each one
// plays a clip on the object's own audio source. Every message is silent
// while GameManager1::sound_volume is 0 or less.
//
// Voice lines that must not talk over each other go through a one-deep queue
// (generic_player): a line asked for while a queued-through line is playing
// waits the length of that line (scaled time) and then plays; a further line
// asked for while one already waits plays at once over the current one.
//
// From the first frame a random chatter line (random_vocals) plays every
// 10-14 s of scaled time until the mission's end decision (GameManager's
// game_over); it is not gated by sound_volume, the source's own volume (held
// by AudioPause) governs it. The victory line silences the music on the
// "ingame_music" object for the line's length, then restores it to volume 1.
//
// A random pick from an empty clip list plays nothing and logs an "AUDIO:"
// line (play_kill_them_all and play_wave_sound stay quiet about it).
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/coroutine.h"
#include "platform/object.h"

class interactive_sound_player : public eng::Behaviour {
 public:
  using Clip = eng::AudioClipRef;
  using ClipList = std::vector<eng::AudioClipRef>;

  static constexpr float kChatterVolume = 10;  // volume scale of the random chatter
  static constexpr int kChatterMinWait = 10;   // whole seconds, scaled time
  static constexpr int kChatterMaxWait = 14;   // inclusive
  static constexpr float kFireMinVolume = 0.01f;
  static constexpr float kFireMaxVolume = 0.5f;

  eng::Ref<eng::AudioSource> audio_player;  // the own audio source, taken on creation

  ClipList random_vocals, mans_left, golden_bullet, kill_them_all, mission_accom,
      you_are_spotted, generic_mission_fail, wave_sounds;
  Clip head_shot, looser, open_fire, random_military_sound, request_air_support, shoot_for_head,
      try_again, try_some_time, under_heavy_fire, you_are_notgood, you_not_forjob, spotted_sound,
      fire_sound, barrel_blast, building_blast, wood_hit, player_bullet_hit, player_blast_hit;

  float generic_vol = 0.8f;  // volume scale of the voice lines

  // The one-deep queue.
  bool is_queued = false;
  Clip queued_clip;
  Clip current_clip;  // the clip last started through the queue

  int temp = 0;  // 0/1: which enemy fire request sounds (every second one)

  eng::Ref<eng::SceneObject> main_menu_music;  // the object tagged "ingame_music"

  void awake() override;
  void start() override;

  // Plays `clip` through the queue at generic_vol (after the sound check).
  void generic_player(const Clip& clip);

  // --- messages
  void play_kill_them_all();
  void play_kill_em_all();
  void play_mission_accomplished();
  void play_generic_mission_fail();
  void player_hit();
  void play_head_shot();
  void play_golden_shot();
  void play_request_air_support();
  void barrel_shot_sound();
  void building_blast_sound();
  void play_blast_shot();
  void play_fire_sound();
  void wood_hit_sound();
  void play_looser();
  void play_random_military_sound();
  void play_under_heavyfire();
  void play_you_spotted();
  void play_wave_sound();
  void play_mans_left(int no);
  void play_open_fire();
  void play_youare_notforjob();
  void play_youare_notgood();
  void play_shoot_for_head();
  void play_try_again();
  void try_some_othertime();
  void play_spotted_sound();
  void random_vocals_sounds();

  static void reflect(eng::ClassBuilder<interactive_sound_player>& c);

 private:
  eng::AudioSource* source();
  // Plays once on the own source at `scale`, when effects are on.
  void play_effect(const Clip& clip, float scale);
  // A uniform pick; null (with a log line naming `list_name`) when empty.
  Clip random_from(const ClipList& list, const char* list_name, bool quiet_when_empty = false);
  eng::Task play_queued_after(float seconds);
  eng::Task restore_music_after(eng::Ref<eng::AudioSource> music, float before, float seconds);
  eng::Task random_vocals_loop();
};
