// Audio: clip loading, playback timing on the silent backend, the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

std::vector<float> tone(int frames, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = amplitude * std::sin(float(i) * 0.05f);
  return s;
}

struct AudioFixture : ::testing::Test {
  eng::World w{[] {
    eng::WorldConfig c;
    c.data_dir = SNIPER_TEST_DIR "/../data";
    return c;
  }()};
  eng::AudioSystem* audio = nullptr;
  eng::AudioSource* src = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    audio = w.system<eng::AudioSystem>();
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->has_device()) << "headless runs are silent";
    src = w.create_object("speaker")->add_component<eng::AudioSource>();
  }
  // Frames (after the one it started in) during which the source played.
  int frames_playing(int limit = 10000) {
    int n = 0;
    while (n < limit) {
      w.step(kFrame);
      if (!src->is_playing()) break;
      ++n;
    }
    return n;
  }
};

TEST_F(AudioFixture, SilentSourcePlaysForExactlyItsClipLength) {
  // 0.5 s at pitch 1 is 30 frames of 1/60 s; at pitch 2 half of that.
  src->clip = eng::make_clip("half_second", tone(11025), 22050);
  EXPECT_DOUBLE_EQ(src->clip->length(), 0.5);
  w.step(kFrame);
  src->play();
  EXPECT_TRUE(src->is_playing());
  EXPECT_EQ(frames_playing(), 29) << "playing through frames 1..29 after the start, over at 30 (0.5 s)";
  src->pitch = 2;
  src->play();
  EXPECT_EQ(frames_playing(), 14);
  // The game's time scale does not hold sound.
  src->pitch = 1;
  w.set_time_scale(0);
  src->play();
  EXPECT_EQ(frames_playing(), 29);
}

TEST_F(AudioFixture, OneShotsLoopsStopAndPause) {
  auto shot = eng::make_clip("shot", tone(600), 6000);  // 0.1 s
  src->play_one_shot(shot, 2.f);
  src->play_one_shot(shot, 2.f);
  EXPECT_EQ(audio->voice_count(), 2) << "one-shots play over each other";
  std::vector<eng::AudioSystem::VoiceInfo> heard;
  audio->voices_of(*src, heard);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].clip, shot);
  EXPECT_FLOAT_EQ(heard[0].scale, 2.f);
  EXPECT_TRUE(heard[0].one_shot);
  EXPECT_EQ(frames_playing(), 5);
  EXPECT_EQ(audio->voice_count(), 0);
  src->clip = shot;
  src->loop = true;
  src->play();
  for (int i = 0; i < 100; ++i) w.step(kFrame);
  EXPECT_TRUE(src->is_playing());
  EXPECT_LT(src->time(), 0.1);
  src->pause();
  double t = src->time();
  w.step(kFrame);
  EXPECT_DOUBLE_EQ(src->time(), t);
  EXPECT_TRUE(src->is_playing());
  src->stop();
  EXPECT_FALSE(src->is_playing());
  // A source whose object goes away stops with it.
  src->unpause();
  src->play();
  src->object()->set_active(false);
  EXPECT_FALSE(src->is_playing());
}

TEST_F(AudioFixture, ClipsLoadFromDataAndBadFilesAreSilentWithALogLine) {
  eng::logging::clear_capture();
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "voice", "components": [{"type": "AudioSource", "clip": "head_shot", "volume": 0.8}]},
    {"name": "missing", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]}]})", "audio"));
  auto* voice = w.find("voice")->get_component<eng::AudioSource>();
  ASSERT_TRUE(voice->clip);
  EXPECT_GT(voice->clip->length(), 0.3);
  EXPECT_EQ(voice->clip->frequency, 22050);
  EXPECT_EQ(w.find("missing")->get_component<eng::AudioSource>()->clip, nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("AUDIO: no sound file"));
  w.find("missing")->get_component<eng::AudioSource>()->play();  // no clip: nothing, no crash
  const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  EXPECT_EQ(eng::decode_wav(junk, sizeof junk, "junk"), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("AUDIO: junk: not a readable WAV file"));
  EXPECT_EQ(eng::decode_wav(nullptr, 0, "empty"), nullptr);
}

TEST_F(AudioFixture, MixerSumsVoicesAtTheirGainAndClips) {
  // A constant 0.25 signal makes gains easy to read.
  auto dc = eng::make_clip("dc", std::vector<float>(4800, 0.25f), 48000);
  src->volume = 0.5f;
  src->clip = dc;
  src->play();
  src->play_one_shot(dc, 4.f);
  w.step(kFrame);
  std::vector<float> out(2 * 256);
  audio->mix(out.data(), 256);
  EXPECT_NEAR(out[0], 0.25f * 0.5f + 0.25f * 0.5f * 4.f, 1e-5f);
  src->mute = true;
  w.step(kFrame);
  audio->mix(out.data(), 256);
  EXPECT_EQ(out[0], 0.f);
  src->mute = false;
  auto loud = eng::make_clip("loud", std::vector<float>(4800, 0.9f), 48000);
  src->play_one_shot(loud, 1.f);
  src->volume = 1;
  w.step(kFrame);
  audio->mix(out.data(), 256);
  EXPECT_EQ(out[0], 1.f) << "the sum is clipped to full scale";
  audio->master_volume = 0;
  w.step(kFrame);
  audio->mix(out.data(), 256);
  EXPECT_EQ(out[1], 0.f);
}

}  // namespace

namespace {

// The device backend end to end, on SDL's "disk" driver (it writes what the
// device would play to a file, at the device's pace).
TEST(AudioDevice, MixedSoundReachesTheDevice) {
  std::string file = ::testing::TempDir() + "sniper_audio_device.raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    eng::logging::set_stderr_enabled(false);
    eng::World w;
    auto* audio = w.add_system(std::make_unique<eng::AudioSystem>(true));
    if (!audio->has_device()) GTEST_SKIP() << "SDL has no disk audio driver here";
    auto* src = w.create_object("speaker")->add_component<eng::AudioSource>();
    src->clip = eng::make_clip("dc", std::vector<float>(48000, 0.5f), 48000);
    src->volume = 0.5f;
    src->play();
    for (int i = 0; i < 15; ++i) {
      w.step(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  ASSERT_GT(samples.size(), 4800u) << "at least 50 ms reached the device";
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](float s) { return std::fabs(s - 0.25f) < 1e-4f; }))
      << "the clip at half volume";
}

}  // namespace
