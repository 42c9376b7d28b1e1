// The mission's voice player: what each message plays, the effect-level gate,
// the one-deep queue, the random chatter, the fire-sound alternation and the
// victory line's music duck.
#include "audio/interactive_sound_player.h"

#include <cmath>

#include "audio/audio_pause.h"
#include "audio/ingame_music.h"
#include "sound_fixture.h"

using namespace soundtest;

namespace {

// Drives an interactive_sound_player the way the game does, by sending named messages to its
// object, and reads the result back from the AudioSource beside it as a list of clip names and
// volume scales. SetUp fills the clip fields and lists with clips named after them, so a wrong
// name in that list points to the wrong field. One table of messages serves both the volume test
// and the effect-level test. The effect level and the game-over flag are statics shared by the
// whole process, and the base SetUp resets them before each test. Time passes only when a test
// steps the world.
struct VoicePlayer : SoundFixture {
  eng::SceneObject* obj = nullptr;
  eng::AudioSource* src = nullptr;
  interactive_sound_player* voice = nullptr;

  void SetUp() override {
    SoundFixture::SetUp();
    obj = w.create_object("voice");
    src = obj->add_component<eng::AudioSource>();
    voice = obj->add_component<interactive_sound_player>();
    // Every clip is named after its field, so what plays shows where it came from.
    using T = interactive_sound_player;
    // Only the first element spells out std::pair; it fixes the element type of the list, and the
    // bare braces after it convert to that type. A field of another type therefore cannot join
    // this list.
    for (auto [field, name] : {std::pair{&T::head_shot, "head_shot"}, {&T::looser, "looser"},
                               {&T::open_fire, "open_fire"},
                               {&T::random_military_sound, "random_military_sound"},
                               {&T::request_air_support, "request_air_support"},
                               {&T::shoot_for_head, "shoot_for_head"}, {&T::try_again, "try_again"},
                               {&T::try_some_time, "try_some_time"},
                               {&T::under_heavy_fire, "under_heavy_fire"},
                               {&T::you_are_notgood, "you_are_notgood"},
                               {&T::you_not_forjob, "you_not_forjob"},
                               {&T::spotted_sound, "spotted_sound"}, {&T::fire_sound, "fire_sound"},
                               {&T::barrel_blast, "barrel_blast"},
                               {&T::building_blast, "building_blast"}, {&T::wood_hit, "wood_hit"},
                               {&T::player_bullet_hit, "player_bullet_hit"},
                               {&T::player_blast_hit, "player_blast_hit"}})
      voice->*field = clip(name);
    // One entry per list leaves no choice of clip, so the expected name is fixed however the
    // player picks.
    for (auto [list, name] :
         {std::pair{&T::random_vocals, "random_vocals"}, {&T::golden_bullet, "golden_bullet"},
          {&T::kill_them_all, "kill_them_all"}, {&T::mission_accom, "mission_accom"},
          {&T::you_are_spotted, "you_are_spotted"},
          {&T::generic_mission_fail, "generic_mission_fail"}, {&T::wave_sounds, "wave_sounds"}})
      voice->*list = {clip(name)};
    // The message's argument is the index here: 1 reaches the clip, while the null entry 0 serves
    // the bad-data test.
    voice->mans_left = {nullptr, clip("mans_left")};
  }
  // Returns how many behaviours answered, so 1 means the player knows the message.
  int send(const char* msg, eng::Value arg = {}) { return w.send_message(obj, msg, arg); }
  // Clears the sounding voices and the player's record of its current line, so the next message
  // neither adds to old voices nor waits behind an old line. It leaves is_queued alone, so it does
  // not cancel a line that already waits.
  void reset_source() {
    src->stop();
    voice->current_clip = nullptr;
  }
  // The tag is how the player finds its music. With a follower, AudioPause sets the source's
  // volume from the stored music level; without one the volume stays as the source has it.
  eng::AudioSource* add_music(bool with_follower) {
    eng::SceneObject* m = w.create_object("music");
    m->set_tag("ingame_music");
    auto* s = m->add_component<eng::AudioSource>();
    s->loop = true;
    m->add_component<ingame_music>()->clip1 = clip("calm", 2);
    if (with_follower) m->add_component<AudioPause>()->isMusic = true;
    return s;
  }
};

// The expected value is a list because one message can start more than one voice, as
// play_spotted_sound does.
struct Row {
  const char* message;
  eng::Value arg;
  Heard expected;
};

// Holds the messages whose result is the same on each send. play_fire_sound is missing because it
// alternates between silence and a random volume, and has its own test.
const std::vector<Row>& every_message() {
  static const std::vector<Row> rows = {
      {"play_kill_them_all", {}, {{"kill_them_all", 0.8f}}},
      {"play_kill_em_all", {}, {{"kill_them_all", 0.8f}}},
      {"play_mission_accomplished", {}, {{"mission_accom", 1}}},
      {"play_generic_mission_fail", {}, {{"generic_mission_fail", 0.8f}}},
      {"player_hit", {}, {{"player_bullet_hit", 1}}},
      {"play_head_shot", {}, {{"head_shot", 1}}},
      {"play_golden_shot", {}, {{"golden_bullet", 0.8f}}},
      {"play_request_air_support", {}, {{"request_air_support", 1}}},
      {"barrel_shot_sound", {}, {{"barrel_blast", 1}}},
      {"building_blast_sound", {}, {{"building_blast", 1}}},
      {"play_blast_shot", {}, {{"player_blast_hit", 1}}},
      {"wood_hit_sound", {}, {{"wood_hit", 1}}},
      {"play_looser", {}, {{"looser", 1}}},
      {"play_random_military_sound", {}, {{"random_military_sound", 1}}},
      {"play_under_heavyfire", {}, {{"under_heavy_fire", 1}}},
      {"play_you_spotted", {}, {{"you_are_spotted", 0.8f}}},
      {"play_wave_sound", {}, {{"wave_sounds", 0.8f}}},
      {"play_mans_left", 1, {{"mans_left", 0.8f}}},
      {"play_mans_left", 1.9f, {{"mans_left", 0.8f}}},  // a whole-number receiver drops the fraction
      {"play_open_fire", {}, {{"open_fire", 0.8f}}},
      {"play_youare_notforjob", {}, {{"you_not_forjob", 0.8f}}},
      {"play_youare_notgood", {}, {{"you_are_notgood", 0.8f}}},
      {"play_shoot_for_head", {}, {{"shoot_for_head", 0.8f}}},
      {"play_try_again", {}, {{"try_again", 0.8f}}},
      {"try_some_othertime", {}, {{"try_some_time", 0.8f}}},
      {"play_spotted_sound", {}, {{"spotted_sound", 0.8f}, {"spotted_sound", 1}}},
  };
  return rows;
}

}  // namespace

TEST_F(VoicePlayer, EveryMessagePlaysItsClipAtItsVolumeScale) {
  // The victory line looks for a music object, so one exists before the table runs.
  add_music(false);
  step();
  EXPECT_EQ(obj->tag(), eng::Name("interactive_sound")) << "the player tags its own object";
  for (const Row& r : every_message()) {
    SCOPED_TRACE(r.message);
    reset_source();
    EXPECT_EQ(send(r.message, r.arg), 1);
    EXPECT_EQ(heard(src), r.expected);
  }
}

TEST_F(VoicePlayer, NothingPlaysAtEffectLevelZeroOrBelowButTheChatter) {
  eng::AudioSource* music = add_music(false);
  step();
  // The negative level shows that the gate is "zero or below", not a comparison with zero alone.
  for (float level : {0.f, -0.25f}) {
    SCOPED_TRACE(level);
    GameManager1::sound_volume = level;
    for (const Row& r : every_message()) send(r.message, r.arg);
    // Fire requests sound on every second send, so four of them would include two audible turns if
    // the gate failed.
    for (int i = 0; i < 4; ++i) send("play_fire_sound");
    EXPECT_TRUE(heard(src).empty());
    EXPECT_FALSE(music->mute) << "no victory line, so no duck";
  }
  // The chatter does not ask the effect level; its source's volume rules it.
  Heard chatter;
  // Fifteen seconds is longer than the longest chatter interval of 14, and the loop ends at the
  // first line heard. The effect level is still -0.25 here.
  for (int i = 0; i < 60 * 15 && chatter.empty(); ++i) {
    step();
    chatter = heard(src);
  }
  EXPECT_EQ(chatter, (Heard{{"random_vocals", 10.f}}));
}

TEST_F(VoicePlayer, QueuedLineWaitsForTheCurrentOneAndASecondPlaysOverIt) {
  // A full second instead of the default half makes the wait 60 frames long, well clear of the
  // other lines.
  voice->open_fire = clip("open_fire", 1.0f);
  step();
  send("play_open_fire");
  // This frame is why the count below starts at 1: it measures from the start of open_fire, not
  // from the moment try_again was queued.
  step();
  send("play_try_again");  // waits for open_fire
  EXPECT_TRUE(voice->is_queued);
  EXPECT_EQ(heard(src), (Heard{{"open_fire", 0.8f}}));
  send("play_shoot_for_head");  // one already waits: plays at once, over the current line
  EXPECT_EQ(heard(src), (Heard{{"open_fire", 0.8f}, {"shoot_for_head", 0.8f}}));
  // The waiting line starts once the current line's length has passed.
  int frames = 1;
  // The cap of 200 frames turns a queue that never empties into a failed check instead of an
  // endless loop.
  while (voice->is_queued && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);
  // Only the queued line is left: shoot_for_head ran out after half a second, around frame 31, and
  // open_fire at about frame 60.
  EXPECT_EQ(heard(src), (Heard{{"try_again", 0.8f}}));
  EXPECT_EQ(voice->current_clip->name, "try_again");
}

TEST_F(VoicePlayer, QueuedLineWaitsInGameTime) {
  voice->open_fire = clip("open_fire", 0.5f);
  step();
  send("play_open_fire");
  send("play_try_again");
  w.set_time_scale(0);  // paused: the line ends on real time, the wait does not
  step_seconds(2);
  EXPECT_TRUE(heard(src).empty());
  EXPECT_TRUE(voice->is_queued);
  w.set_time_scale(1);
  // The wait is 0.5 s, or 30 frames, of game time. Stepping 36 frames passes it while the
  // half-second try_again, started near frame 30, is still sounding.
  step_seconds(0.6f);
  EXPECT_FALSE(voice->is_queued);
  EXPECT_EQ(heard(src), (Heard{{"try_again", 0.8f}}));
}

TEST_F(VoicePlayer, ChatterEveryTenToFourteenSecondsUntilTheMissionsEndAndAgainAfterARevive) {
  // At 0.1 s the clip ends long before the next one is due, so each start shows as a change from
  // silence to sound.
  voice->random_vocals = {clip("random_vocals", 0.1f)};
  std::vector<double> starts;
  bool was = false;
  // Five gaps of at most 14 s take 70 s, so 80 s is enough for the five starts required below.
  for (int i = 0; i < 60 * 80; ++i) {
    step();
    bool now = !heard(src).empty();
    if (now && !was) starts.push_back(w.time().time);
    was = now;
  }
  ASSERT_GE(starts.size(), 5u);
  // The first gap is measured from world time zero, so the opening wait must obey the same limits
  // as the later ones.
  double prev = 0;
  for (double t : starts) {
    double gap = t - prev;
    EXPECT_GE(gap, 10 - 1e-3);
    EXPECT_LE(gap, 14 + 2 * kFrame);
    EXPECT_NEAR(gap, std::round(gap), 2 * kFrame) << "whole seconds";
    prev = t;
  }
  GameManager::game_over = true;
  // Thirty seconds covers two of the longest intervals, so silence here cannot be just a long
  // pause between lines.
  for (int i = 0; i < 60 * 30; ++i) {
    step();
    ASSERT_TRUE(heard(src).empty()) << "chatter after the end decision";
  }
  // A revive clears game_over: the same sequence speaks again.
  GameManager::game_over = false;
  bool spoke = false;
  for (int i = 0; i < 60 * 15 && !spoke; ++i) {
    step();
    spoke = !heard(src).empty();
  }
  EXPECT_TRUE(spoke) << "no chatter after a revive";
}

TEST_F(VoicePlayer, GoldenShotIsDroppedWhileTheSourcePlaysAnything) {
  step();
  send("play_head_shot");
  send("play_golden_shot");
  EXPECT_EQ(heard(src), (Heard{{"head_shot", 1}}));
  // head_shot lasts 0.5 s, so after 0.6 s the source is idle. The first golden shot was dropped,
  // not queued, which is why a second request is needed.
  step_seconds(0.6f);
  send("play_golden_shot");
  EXPECT_EQ(heard(src), (Heard{{"golden_bullet", 0.8f}}));
}

TEST_F(VoicePlayer, EverySecondFireRequestSoundsAtARandomLowVolume) {
  step();
  int shots = 0;
  for (int i = 0; i < 4; ++i) {
    // Stopping first means that whatever is heard belongs to this request alone.
    src->stop();
    send("play_fire_sound");
    Heard h = heard(src);
    // Silent turns are skipped, so the parity check below sees only i = 1 and i = 3, and the final
    // count makes sure that both really sounded.
    if (h.empty()) continue;
    ++shots;
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].first, "fire_sound");
    EXPECT_GE(h[0].second, 0.01f);
    EXPECT_LE(h[0].second, 0.5f);
    EXPECT_EQ(i % 2, 1) << "the first request of each pair is silent";
  }
  EXPECT_EQ(shots, 2);
}

TEST_F(VoicePlayer, VictoryLineSilencesTheMusicForExactlyItsLengthThenGivesItsLevelBack) {
  voice->mission_accom = {clip("mission_accom", 1.0f)};
  struct Case {
    const char* what;
    bool follower;
    const char* music_off;  // the stored "Music" switch
    float level;            // the music's level without the duck
  } cases[] = {{"plain music", false, "no", 1},
               {"music follows the stored level", true, "no", AudioPause::kDefaultLevel},
               {"music switched off", true, "yes", 0}};
  // The cases differ in who sets the music's volume: nobody, the follower from the stored level,
  // or the follower with the music switched off. In the last, the end of the duck must not make
  // the music audible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.settings().set_string("Music", c.music_off);
    if (eng::SceneObject* old = w.find_with_tag("ingame_music")) w.destroy(old);
    // The frame lets the old music object go before a new one takes the same tag; otherwise the
    // search by tag could meet both.
    step();
    eng::AudioSource* music = add_music(c.follower);
    voice->main_menu_music = nullptr;  // found again by tag
    step();
    send("play_mission_accomplished");
    int silent = 0;
    // The duck works through the mute flag, so the frames counted while it is set give its length:
    // a 1.0 s line at 60 frames a second gives 60.
    while (music->mute && silent < 200) {
      step();
      ++silent;
    }
    EXPECT_NEAR(silent, 60, 1);
    // Not one frame at full volume: the level comes back as the duck ends.
    EXPECT_FLOAT_EQ(music->volume, c.level);
    step();
    EXPECT_FLOAT_EQ(music->volume, c.level);
  }
  w.settings().set_string("Music", "no");
}

TEST_F(VoicePlayer, BadSceneDataPlaysNothingAndSaysWhy) {
  step();
  for (eng::Value no : {eng::Value(0), eng::Value(2), eng::Value(-1)}) {
    // Cleared for each value, so a log line from an earlier bad index cannot satisfy the check for
    // a later one.
    eng::logging::clear_capture();
    send("play_mans_left", no);  // entry 0 is empty, 2 and -1 are outside the list
    EXPECT_TRUE(eng::logging::captured_contains("check mans left array! there is a problem"));
  }
  voice->kill_them_all.clear();
  voice->wave_sounds.clear();
  voice->golden_bullet.clear();
  eng::logging::clear_capture();
  send("play_kill_them_all");
  send("play_wave_sound");
  EXPECT_TRUE(eng::logging::captured().empty()) << "these two are quiet on an empty list";
  send("play_golden_shot");
  EXPECT_TRUE(eng::logging::captured_contains("golden_bullet is empty"));
  // No music object: the victory line still plays.
  eng::logging::clear_capture();
  send("play_mission_accomplished");
  EXPECT_TRUE(eng::logging::captured_contains("no ingame_music object"));
  // No frame has been stepped since the first bad message, so a voice started by any of them would
  // still be listed. A single entry proves that they all stayed silent.
  EXPECT_EQ(heard(src), (Heard{{"mission_accom", 1}}));
  // No audio source at all: a log line, no crash.
  eng::SceneObject* bare = w.create_object("bare");
  bare->add_component<interactive_sound_player>()->head_shot = clip("head_shot");
  eng::logging::clear_capture();
  w.send_message(bare, "play_head_shot");
  EXPECT_TRUE(eng::logging::captured_contains("no audio source"));
}
