// interactive_sound_player.cpp
#include "audio/interactive_sound_player.h"

#include "audio/audio_pause.h"

#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/world.h"
#include "startup/game_manager1.h"

namespace {
// Turns named requests into one-shot clips on a single AudioSource. Effects and many voice lines
// pick a clip and end in play_effect, while a few voice lines go through generic_player, which can
// hold one clip back in a coroutine. Separate coroutines run the recurring chatter and lift the
// music mute after the victory line. All of them get the AudioSource from source(), and is_queued,
// queued_clip and current_clip carry the queue's state between requests and the delayed coroutine.
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_ingame_music{"ingame_music"};

// Reads the level that AudioPause copies into GameManager1, where a switched-off sound setting has
// already become 0, so one comparison covers both mute and zero volume.
bool effects_on() { return GameManager1::sound_volume > 0; }
}  // namespace

void interactive_sound_player::awake() {
  object()->set_tag(k_interactive_sound);
  // A source assigned beforehand is kept; only an empty reference is filled from this object.
  if (!audio_player) audio_player = get_component<eng::AudioSource>();
}

void interactive_sound_player::start() {
  // The result may still be null here; play_mission_accomplished searches again when it needs the
  // music.
  if (!main_menu_music) main_menu_music = find_with_tag(k_ingame_music);
  start_coroutine(random_vocals_loop());
}

// Returns the cached source, or looks on this object again when the reference yields null, and
// remembers what it finds. The result can still be null, so callers must test it before playing.
eng::AudioSource* interactive_sound_player::source() {
  eng::AudioSource* s = audio_player.get();
  if (!s) {
    s = get_component<eng::AudioSource>();
    audio_player = s;
  }
  if (!s) eng::log_warning("AUDIO", "{}: no audio source to play on", object()->path());
  return s;
}

// Leaves current_clip and the queue untouched, so a sound started here neither waits for a queued
// line nor becomes the line whose length a later request waits for.
void interactive_sound_player::play_effect(const Clip& clip, float scale) {
  // A clip left empty in the scene is no sound, not an error.
  if (!effects_on() || !clip) return;
  if (eng::AudioSource* s = source()) s->play_one_shot(clip, scale);
}

// An empty list gives an empty clip, which play_effect ignores, so callers can pass the result
// straight on. A filled list can also give an empty clip if one of its entries is unset.
interactive_sound_player::Clip interactive_sound_player::random_from(const ClipList& list,
                                                                     const char* list_name,
                                                                     bool quiet_when_empty) {
  if (list.empty()) {
    if (!quiet_when_empty)
      eng::log_warning("AUDIO", "{}: the clip list {} is empty; nothing plays", object()->path(),
                       list_name);
    return nullptr;
  }
  // The upper bound is exclusive: a list of 3 gives index 0, 1 or 2. The empty case must be
  // handled before this, since there would be no valid index to draw.
  return list[size_t(eng::rng().range(0, int(list.size())))];
}

// --------------------------------------------------------------- the queue

void interactive_sound_player::generic_player(const Clip& clip) {
  if (!effects_on() || !clip) return;
  eng::AudioSource* s = source();
  if (!s) return;
  // A clip waits only when a line has been through here before, the source is busy and the slot is
  // free. If any of these fails it starts at once and becomes current_clip.
  if (current_clip && s->is_playing() && !is_queued) {
    queued_clip = clip;
    is_queued = true;
    // The wait is the full length of current_clip counted from this request, not the part still to
    // play. With a 4 s line and a request 3 s into it, the queued clip starts about 7 s after the
    // first one began.
    start_coroutine(play_queued_after(float(current_clip->length())));
    return;
  }
  current_clip = clip;
  s->play_one_shot(clip, generic_vol);
}

eng::Task interactive_sound_player::play_queued_after(float seconds) {
  co_await eng::wait_seconds(seconds);
  // The slot is freed and current_clip replaced before playing, so the next request can queue
  // again and measures its wait by this line instead of the previous one.
  is_queued = false;
  current_clip = queued_clip;
  if (eng::AudioSource* s = source()) s->play_one_shot(current_clip, generic_vol);
}

// --------------------------------------------------------------- random chatter

eng::Task interactive_sound_player::random_vocals_loop() {
  for (;;) {
    // The wait comes first, so no chatter is heard in the opening 10 seconds. The + 1 offsets the
    // exclusive upper bound, giving 10, 11, 12, 13 or 14 whole seconds, drawn anew on each pass.
    co_await eng::wait_seconds(float(eng::rng().range(kChatterMinWait, kChatterMaxWait + 1)));
    // Silent while the mission is over; a revive brings the chatter back.
    if (GameManager::game_over) continue;
    // An empty list is scene data without chatter: say so once and stop.
    Clip line = random_from(random_vocals, "random_vocals");
    // An unset entry drawn from a filled list ends the loop too, since only the clip itself is
    // tested.
    if (!line) co_return;
    if (eng::AudioSource* s = source()) s->play_one_shot(line, kChatterVolume);
  }
}

void interactive_sound_player::random_vocals_sounds() { start_coroutine(random_vocals_loop()); }

// --------------------------------------------------------------- end of mission

void interactive_sound_player::play_mission_accomplished() {
  if (!effects_on()) return;
  Clip line = random_from(mission_accom, "mission_accom");
  // Tested before the music is touched, so an empty list cannot leave the music muted with no line
  // playing over it.
  if (!line) return;
  eng::SceneObject* music_obj = main_menu_music.get();
  if (!music_obj) music_obj = find_with_tag(k_ingame_music);
  eng::AudioSource* music = music_obj ? music_obj->get_component<eng::AudioSource>() : nullptr;
  if (music) {
    // Muted as well as at volume 0: a volume follower on the music object
    // rewrites its volume every frame, and the duck must hold for the line.
    const float before = music->volume;
    // The old level must be read before this line, because it is what restore_music_after falls
    // back on when no music follower sits beside the source.
    music->volume = 0;
    music->mute = true;
    // The coroutine receives a Ref instead of keeping the raw pointer, so a music source that
    // disappears during the line is seen as null and skipped.
    start_coroutine(restore_music_after(music, before, float(line->length())));
  } else {
    eng::log_warning("AUDIO", "no ingame_music object with an audio source; the victory line "
                              "plays without silencing the music");
  }
  // Played directly at scale 1, since the effects check was made on entry. The line plays even
  // when no music was found to silence.
  if (eng::AudioSource* s = source()) s->play_one_shot(line, 1);
}

eng::Task interactive_sound_player::restore_music_after(eng::Ref<eng::AudioSource> music,
                                                        float before, float seconds) {
  co_await eng::wait_seconds(seconds);
  if (eng::AudioSource* m = music.get()) {
    // Back to the level it would have without the duck: the stored music
    // level where a follower keeps it (0 while the music is switched off),
    // else what it had; never full volume for a frame.
    const auto* follower = m->object()->get_component<AudioPause>();
    // A follower counts only if it tracks music. If the level was 0.7 before and the player
    // switches music off during the line, a music follower gives 0 here, while a source without
    // one returns to 0.7.
    m->volume = follower && follower->isMusic ? AudioPause::stored_level(world().settings(), true)
                                              : before;
    m->mute = false;
  }
}

void interactive_sound_player::play_generic_mission_fail() {
  // play_effect repeats this test, but making it first means that a muted game neither draws a
  // random clip nor logs an empty list.
  if (!effects_on()) return;
  play_effect(random_from(generic_mission_fail, "generic_mission_fail"), generic_vol);
}

// --------------------------------------------------------------- voice lines

void interactive_sound_player::play_kill_them_all() {
  if (!effects_on()) return;
  if (Clip c = random_from(kill_them_all, "kill_them_all", true)) play_effect(c, generic_vol);
}

// Draws from the same list as play_kill_them_all; the difference is that an empty list is logged
// here.
void interactive_sound_player::play_kill_em_all() {
  if (!effects_on()) return;
  play_effect(random_from(kill_them_all, "kill_them_all"), generic_vol);
}

void interactive_sound_player::play_golden_shot() {
  if (!effects_on()) return;
  eng::AudioSource* s = source();
  // While the source is busy the line is dropped, not queued, so it is never heard late.
  if (!s || s->is_playing()) return;
  play_effect(random_from(golden_bullet, "golden_bullet"), generic_vol);
}

void interactive_sound_player::play_you_spotted() {
  if (!effects_on()) return;
  play_effect(random_from(you_are_spotted, "you_are_spotted"), generic_vol);
}

void interactive_sound_player::play_wave_sound() {
  if (!effects_on()) return;
  if (Clip c = random_from(wave_sounds, "wave_sounds", true)) play_effect(c, generic_vol);
}

void interactive_sound_player::play_mans_left(int no) {
  if (!effects_on()) return;
  // The number is used directly as the index: with 5 entries, 0 to 4 are valid, while 5, -1 or an
  // unset entry only logs. The range tests must stay ahead of the entry test, which reads the
  // list.
  if (no < 0 || size_t(no) >= mans_left.size() || !mans_left[size_t(no)]) {
    eng::log_debug("check mans left array! there is a problem");
    return;
  }
  play_effect(mans_left[size_t(no)], generic_vol);
}

// These six lines share the one waiting slot. If three are requested in quick succession on an
// idle source, the first plays, the second waits, and the third starts at once and takes over
// current_clip.
void interactive_sound_player::play_open_fire() { generic_player(open_fire); }
void interactive_sound_player::play_youare_notforjob() { generic_player(you_not_forjob); }
void interactive_sound_player::play_youare_notgood() { generic_player(you_are_notgood); }
void interactive_sound_player::play_shoot_for_head() { generic_player(shoot_for_head); }
void interactive_sound_player::play_try_again() { generic_player(try_again); }
void interactive_sound_player::try_some_othertime() { generic_player(try_some_time); }

void interactive_sound_player::play_spotted_sound() {
  generic_player(spotted_sound);
  play_effect(spotted_sound, 1);
}

// --------------------------------------------------------------- effects

void interactive_sound_player::player_hit() { play_effect(player_bullet_hit, 1); }
void interactive_sound_player::play_head_shot() { play_effect(head_shot, 1); }
void interactive_sound_player::play_request_air_support() { play_effect(request_air_support, 1); }
void interactive_sound_player::barrel_shot_sound() { play_effect(barrel_blast, 1); }
void interactive_sound_player::building_blast_sound() { play_effect(building_blast, 1); }
void interactive_sound_player::play_blast_shot() { play_effect(player_blast_hit, 1); }
void interactive_sound_player::wood_hit_sound() { play_effect(wood_hit, 1); }
void interactive_sound_player::play_looser() { play_effect(looser, 1); }
void interactive_sound_player::play_random_military_sound() {
  play_effect(random_military_sound, 1);
}
void interactive_sound_player::play_under_heavyfire() { play_effect(under_heavy_fire, 1); }

void interactive_sound_player::play_fire_sound() {
  if (!effects_on()) return;
  // Drawn before the alternation test, so a silent request also consumes a random number; moving
  // it would change what later draws from the shared generator return.
  float scale = eng::rng().range(kFireMinVolume, kFireMaxVolume);
  // Starting from 0, the first request is silent and sets 1, the second plays and sets 0, so
  // requests 2, 4 and 6 are heard. Requests made while effects are off return earlier and do not
  // advance the count.
  if (temp == 0) {
    temp = 1;
    return;
  }
  temp = 0;
  play_effect(fire_sound, scale);
}

// --------------------------------------------------------------- reflection

void interactive_sound_player::reflect(eng::ClassBuilder<interactive_sound_player>& c) {
  using T = interactive_sound_player;
  // These strings are separate from the C++ identifiers, so renaming a member does not rename its
  // field. The queue state and temp are registered beside the clips.
  c.field("audio_player", &T::audio_player)
      .field("random_vocals", &T::random_vocals)
      .field("mans_left", &T::mans_left)
      .field("golden_bullet", &T::golden_bullet)
      .field("kill_them_all", &T::kill_them_all)
      .field("mission_accom", &T::mission_accom)
      .field("you_are_spotted", &T::you_are_spotted)
      .field("generic_mission_fail", &T::generic_mission_fail)
      .field("wave_sounds", &T::wave_sounds)
      .field("head_shot", &T::head_shot)
      .field("looser", &T::looser)
      .field("open_fire", &T::open_fire)
      .field("random_military_sound", &T::random_military_sound)
      .field("request_air_support", &T::request_air_support)
      .field("shoot_for_head", &T::shoot_for_head)
      .field("try_again", &T::try_again)
      .field("try_some_time", &T::try_some_time)
      .field("under_heavy_fire", &T::under_heavy_fire)
      .field("you_are_notgood", &T::you_are_notgood)
      .field("you_not_forjob", &T::you_not_forjob)
      .field("spotted_sound", &T::spotted_sound)
      .field("fire_sound", &T::fire_sound)
      .field("barrel_blast", &T::barrel_blast)
      .field("building_blast", &T::building_blast)
      .field("wood_hit", &T::wood_hit)
      .field("player_bullet_hit", &T::player_bullet_hit)
      .field("player_blast_hit", &T::player_blast_hit)
      .field("generic_vol", &T::generic_vol)
      .field("is_queued", &T::is_queued)
      .field("queued_clip", &T::queued_clip)
      .field("current_clip", &T::current_clip)
      .field("temp", &T::temp)
      .field("main_menu_music", &T::main_menu_music);
  // These are the names that messages use. Only play_mans_left takes an argument; generic_player
  // is not registered and is reached through the voice-line operations.
  c.op("play_kill_them_all", &T::play_kill_them_all)
      .op("play_kill_em_all", &T::play_kill_em_all)
      .op("play_mission_accomplished", &T::play_mission_accomplished)
      .op("play_generic_mission_fail", &T::play_generic_mission_fail)
      .op("player_hit", &T::player_hit)
      .op("play_head_shot", &T::play_head_shot)
      .op("play_golden_shot", &T::play_golden_shot)
      .op("play_request_air_support", &T::play_request_air_support)
      .op("barrel_shot_sound", &T::barrel_shot_sound)
      .op("building_blast_sound", &T::building_blast_sound)
      .op("play_blast_shot", &T::play_blast_shot)
      .op("play_fire_sound", &T::play_fire_sound)
      .op("wood_hit_sound", &T::wood_hit_sound)
      .op("play_looser", &T::play_looser)
      .op("play_random_military_sound", &T::play_random_military_sound)
      .op("play_under_heavyfire", &T::play_under_heavyfire)
      .op("play_you_spotted", &T::play_you_spotted)
      .op("play_wave_sound", &T::play_wave_sound)
      .op("play_mans_left", &T::play_mans_left)
      .op("play_open_fire", &T::play_open_fire)
      .op("play_youare_notforjob", &T::play_youare_notforjob)
      .op("play_youare_notgood", &T::play_youare_notgood)
      .op("play_shoot_for_head", &T::play_shoot_for_head)
      .op("play_try_again", &T::play_try_again)
      .op("try_some_othertime", &T::try_some_othertime)
      .op("play_spotted_sound", &T::play_spotted_sound)
      .op("random_vocals_sounds", &T::random_vocals_sounds);
}

ENG_REGISTER(interactive_sound_player);
