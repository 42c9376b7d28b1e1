// The small sound players: button sounds, music, the volume follower and the
// soldiers' idle and death sounds.
#include <string>

#include "audio/animals_sfx.h"
#include "audio/audio_pause.h"
#include "audio/ingame_music.h"
#include "audio/play_fx.h"
#include "sound_fixture.h"

using namespace soundtest;

// Checks the small sound behaviours one at a time, each on an object built by hand with its own
// AudioSource. A test sends a message or steps the world, then compares what the source sounds
// with the expected clip and scale. The effect level in GameManager1 is a shared static that the
// tests change midway to switch effects off and on, so the order of those assignments matters. The
// soldier tests have a fixture of their own, with short clips and a narrow range of random
// intervals, to keep the timing checks brief.
TEST_F(SoundFixture, ButtonSoundsPlayTheirClipsOnlyWhileEffectsAreOn) {
  eng::SceneObject* cam = w.create_object("Main Camera");
  auto* src = cam->add_component<eng::AudioSource>();
  auto* fx = cam->add_component<play_fx>();
  fx->click_sound = clip("click");
  fx->LOCKED_click_sound = clip("locked");
  fx->buy_click_sound = clip("buy");
  struct Row {
    const char* message;
    const char* clip;
  };
  // Two message names lead to the same click clip, and both must keep working.
  for (Row r : {Row{"Click", "click"}, {"play_click_sound", "click"}, {"LOCKED_Click", "locked"},
                {"buy", "buy"}}) {
    SCOPED_TRACE(r.message);
    src->stop();
    GameManager1::sound_volume = 0.5f;
    EXPECT_EQ(w.send_message(cam, r.message), 1);
    EXPECT_EQ(heard(src), (Heard{{r.clip, 1}}));
    src->stop();
    // Both zero and a negative level count as off.
    for (float off : {0.f, -1.f}) {
      GameManager1::sound_volume = off;
      w.send_message(cam, r.message);
      EXPECT_TRUE(heard(src).empty());
    }
  }
  // Lines that nobody answers stay silent and unanswered.
  GameManager1::sound_volume = 0.5f;
  for (const char* unanswered : {"play_mission_accomplish_sound", "play_player_killed_sound",
                                 "play_request_air_strike", "play_under_heavy_fire"})
    EXPECT_EQ(w.send_message(cam, unanswered, {}, false), 0) << unanswered;
}

TEST_F(SoundFixture, MusicStartsCalmAndChangesTrackFromTheStart) {
  eng::SceneObject* m = w.create_object("music");
  auto* src = m->add_component<eng::AudioSource>();
  src->loop = true;
  auto* music = m->add_component<ingame_music>();
  music->clip1 = clip("calm", 2);
  music->clip2 = clip("combat", 2);
  // The track starts by itself on the first frame; no message is sent for it.
  step();
  ASSERT_TRUE(src->is_playing());
  EXPECT_EQ(heard(src), (Heard{{"calm", 1}}));
  step_seconds(0.5f);
  w.set_time_scale(0);  // the music plays on through pause
  step_seconds(0.5f);
  // Half a second before the pause and half a second during it add up to 1.0, which shows that the
  // position follows real time. The clip is 2 s long, so it has not looped yet.
  EXPECT_NEAR(src->time(), 1.0, 2 * kFrame);
  struct Row {
    int i;
    const char* track;
  };
  // Only 1 selects the calm track; 2, 0 and 7 all give combat, so an unexpected number still
  // leaves music playing.
  for (Row r : {Row{2, "combat"}, {1, "calm"}, {0, "combat"}, {7, "combat"}}) {
    w.send_message(m, "change_music", r.i);
    EXPECT_EQ(heard(src), (Heard{{r.track, 1}})) << r.i;
    // The position stood near 1.0 before the first row, so zero means that the new track begins at
    // its start and does not carry on from the old position.
    EXPECT_DOUBLE_EQ(src->time(), 0);
  }
}

TEST_F(SoundFixture, VolumeFollowerHoldsTheStoredLevelAndTheMuteSwitch) {
  eng::Settings& s = w.settings();
  eng::SceneObject* o = w.create_object("speaker");
  auto* src = o->add_component<eng::AudioSource>();
  // Adding the component is enough to store the missing levels and set the volume, as the checks
  // that follow run before any frame. The fallback of -1 tells a stored level from a missing one.
  auto* follow = o->add_component<AudioPause>();
  // Missing levels are stored with the game's default at once.
  EXPECT_FLOAT_EQ(s.get_float("sound_value", -1), 0.5f);
  EXPECT_FLOAT_EQ(src->volume, 0.5f);
  struct Row {
    bool music;
    const char* key;
    const char* mute_key;
    float* level;
  };
  for (Row r : {Row{false, "sound_value", "Sound", &GameManager1::sound_volume},
                Row{true, "music_value", "Music", &GameManager1::music_volume}}) {
    SCOPED_TRACE(r.key);
    // One follower serves both rows: the flag is read again while it runs, and decides which
    // level, mute switch and static it works with.
    follow->isMusic = r.music;
    s.set_float(r.key, 0.3f);
    s.set_string(r.mute_key, "no");
    step();
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
    EXPECT_FLOAT_EQ(*r.level, 0.3f);
    // The settings screen's mute sets the static to 0; it holds here.
    *r.level = 0;
    s.set_string(r.mute_key, "yes");
    // The stored level is still 0.3 during this frame, so the zero comes from the mute switch,
    // which outranks it.
    step();
    EXPECT_FLOAT_EQ(src->volume, 0);
    EXPECT_FLOAT_EQ(*r.level, 0);
    // A slider moved elsewhere reaches the source on the next frame.
    s.set_string(r.mute_key, "no");
    s.set_float(r.key, 0.9f);
    step();
    EXPECT_FLOAT_EQ(src->volume, 0.9f);
  }
  // A level stored with the wrong type reads as the default and is kept.
  s.set_string("sound_value", "loud");
  // The loop left the follower in music mode; it has to be switched back before it reads the
  // broken sound level.
  follow->isMusic = false;
  step();
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.5f);
  EXPECT_EQ(s.get_string("sound_value"), "loud");
}

namespace {
// A soldier with idle and death clips, alive as far as its tag says. The interval of 2 to 3 s is
// far longer than the 0.2 s idle clip, so successive idle sounds never merge and idle_starts can
// count each change from silence to sound.
struct SoldierSounds : SoundFixture {
  eng::SceneObject* soldier = nullptr;
  eng::AudioSource* src = nullptr;
  AnimalsSFX* sfx = nullptr;
  void SetUp() override {
    SoundFixture::SetUp();
    soldier = w.create_object("soldier");
    soldier->set_tag("enemy_soldier");
    src = soldier->add_component<eng::AudioSource>();
    sfx = soldier->add_component<AnimalsSFX>();
    sfx->normalSounds = {clip("idle", 0.2f)};
    sfx->dieSounds = {clip("die", 1)};
    sfx->minRandomTime = 2;
    sfx->maxRandomTime = 3;
  }
  // Times at which an idle sound started, over `seconds`.
  std::vector<double> idle_starts(float seconds) {
    std::vector<double> t;
    bool was = false;
    for (int i = 0; i < int(seconds * 60); ++i) {
      step();
      Heard h = heard(src);
      // The newest voice is last in the list, so a death cry on top is not taken for an idle
      // sound.
      bool now = !h.empty() && h.back().first == "idle";
      if (now && !was) t.push_back(w.time().time);
      was = now;
    }
    return t;
  }
};
}  // namespace

TEST_F(SoldierSounds, IdleSoundsComeAtRandomIntervalsUntilTheSoldierDies) {
  // With at most about 3 s between starts, 20 s holds six, one more than the check asks for.
  std::vector<double> starts = idle_starts(20);
  ASSERT_GE(starts.size(), 5u);
  double prev = 0;
  for (double t : starts) {
    EXPECT_GE(t - prev, 2 - 1e-3);
    EXPECT_LE(t - prev, 3 + 3 * kFrame);  // plus the frame that starts each cycle
    prev = t;
  }
  // The tag alone silences the soldier here; no message is sent. Ten seconds would otherwise hold
  // at least three idle sounds.
  soldier->set_tag("dead_soldier");  // the health behaviour's death
  EXPECT_TRUE(idle_starts(10).empty());
}

TEST_F(SoldierSounds, DeathCryCutsOffTheIdleSoundAndEndsThem) {
  // Equal limits remove the randomness: the idle sound starts at about 1 s, so at 1.1 s its
  // half-second clip is certain to be sounding when the cry comes.
  sfx->minRandomTime = sfx->maxRandomTime = 1;
  sfx->normalSounds = {clip("idle", 0.5f)};
  step_seconds(1.1f);
  ASSERT_EQ(heard(src), (Heard{{"idle", 1}}));
  w.send_message(soldier, "PlayDieSounds");
  // A single entry shows that the idle voice was stopped, not just covered by the cry.
  EXPECT_EQ(heard(src), (Heard{{"die", AnimalsSFX::kDieVolume}}));
  EXPECT_TRUE(idle_starts(5).empty()) << "a dead soldier makes no idle sounds";
}

TEST_F(SoldierSounds, SilentWhileEffectsAreOffAndOnEmptyLists) {
  GameManager1::sound_volume = 0;
  EXPECT_TRUE(idle_starts(10).empty());
  // Effects back on: the cycles went on meanwhile; an empty list ends them.
  GameManager1::sound_volume = 0.5f;
  sfx->normalSounds.clear();
  eng::logging::clear_capture();
  EXPECT_TRUE(idle_starts(10).empty());
  EXPECT_TRUE(eng::logging::captured_contains("no normalSounds"));
  GameManager1::sound_volume = 0;
  sfx->PlayDieSounds();
  EXPECT_TRUE(heard(src).empty());
  // With effects on again, the silence that follows can only come from the empty list.
  GameManager1::sound_volume = 0.5f;
  sfx->dieSounds.clear();
  sfx->PlayDieSounds();
  EXPECT_TRUE(heard(src).empty());
  EXPECT_TRUE(eng::logging::captured_contains("no dieSounds"));
}
