// Audio: clip loading, playback timing on the silent backend, the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// A file that cannot be opened gives an empty vector and no error, so a caller has to check the
// size or the decoded clip.
std::vector<unsigned char> read_sound(const std::string& file) {
  std::ifstream in(SNIPER_TEST_DIR "/../data/sounds/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One value per frame, so a clip's length is the count over the rate passed to make_clip: 11025
// values at 22050 Hz last 0.5 s.
std::vector<float> tone(int frames, float amplitude = 0.5f) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = amplitude * std::sin(float(i) * 0.05f);
  return s;
}

struct AudioFixture : ::testing::Test {
  // The config is filled in by a lambda called on the spot, so the data folder is set before the
  // world is built and before SetUp installs services that read from it.
  eng::World w{[] {
    eng::WorldConfig c;
    c.data_dir = SNIPER_TEST_DIR "/../data";
    return c;
  }()};
  eng::AudioSystem* audio = nullptr;
  eng::AudioSource* src = nullptr;
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    // The audio system is looked up among the installed services, so this has to come before the
    // lookup. The ASSERT then leaves SetUp before a null system is used.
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
      // The check follows the step, so the frame in which the sound ends is not counted: a clip of
      // 30 frames gives 29. The limit stops a looping source from running the test forever.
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
  // At pitch 2 the clip lasts 0.25 s, which is 15 frames, and the last is not counted.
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
  // 0.1 s is 6 frames, of which 5 are counted. The source has no clip of its own yet, so
  // is_playing must be answering for the one-shots.
  EXPECT_EQ(frames_playing(), 5);
  EXPECT_EQ(audio->voice_count(), 0);
  src->clip = shot;
  src->loop = true;
  src->play();
  // 100 frames are about 1.67 s, some sixteen rounds of the 0.1 s clip. A time still below 0.1
  // shows that the position wraps instead of adding up.
  for (int i = 0; i < 100; ++i) w.step(kFrame);
  EXPECT_TRUE(src->is_playing());
  EXPECT_LT(src->time(), 0.1);
  src->pause();
  double t = src->time();
  w.step(kFrame);
  EXPECT_DOUBLE_EQ(src->time(), t);
  // A paused source still counts as playing, with its time held; stop is what ends it.
  EXPECT_TRUE(src->is_playing());
  src->stop();
  EXPECT_FALSE(src->is_playing());
  // A source whose object goes away stops with it.
  src->unpause();
  src->play();
  // No step comes between this and the check, so the source has to report silence at once and not
  // from the next frame.
  src->object()->set_active(false);
  EXPECT_FALSE(src->is_playing());
}

TEST_F(AudioFixture, ClipsLoadFromDataAndBadFilesAreSilentWithALogLine) {
  // Messages captured earlier are dropped, so the log checks below can be met only by what is
  // logged from here on.
  eng::logging::clear_capture();
  // The scene must load even though one of its clips does not exist; that source is simply left
  // with a null clip.
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "voice", "components": [{"type": "AudioSource", "clip": "head_shot", "volume": 0.8}]},
    {"name": "missing", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]}]})", "audio"));
  auto* voice = w.find("voice")->get_component<eng::AudioSource>();
  ASSERT_TRUE(voice->clip);
  EXPECT_GT(voice->clip->length(), 0.3);
  EXPECT_EQ(voice->clip->frequency, 24000) << "voice lines are Ogg Vorbis at 24 kHz";
  EXPECT_FALSE(voice->clip->streamed());
  // A music track stays compressed and is decoded while it plays.
  eng::AudioClipRef music = eng::load_clip(w, "music_calm");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->streamed());
  EXPECT_GT(music->length(), 60.0);
  // The bound is 2097152 bytes. Sixty seconds decoded as 16-bit mono at 24 kHz would already take
  // 2880000, so meeting it points to data kept compressed.
  EXPECT_LT(music->memory_bytes(), 2u << 20);
  EXPECT_EQ(w.find("missing")->get_component<eng::AudioSource>()->clip, nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("AUDIO: no sound file"));
  w.find("missing")->get_component<eng::AudioSource>()->play();  // no clip: nothing, no crash
  // The text has zero bytes inside it, so its size is taken with sizeof; a string length would
  // stop at the first of them.
  const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  EXPECT_EQ(eng::decode_wav(junk, sizeof junk, "junk"), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("AUDIO: junk: not a readable WAV file"));
  EXPECT_EQ(eng::decode_wav(nullptr, 0, "empty"), nullptr);
  EXPECT_EQ(eng::decode_ogg(junk, sizeof junk, "junk_ogg"), nullptr);
  EXPECT_TRUE(eng::logging::captured_contains("AUDIO: junk_ogg: not an Ogg Vorbis file"));
  // A file cut short keeps what it has, or is refused with a line; never a crash.
  std::vector<unsigned char> bytes = read_sound("rifle_shot.ogg");
  ASSERT_GT(bytes.size(), 4000u);
  // Both a clip and a refusal are allowed here. The log is cleared for each cut, so a refusal has
  // to bring its own line and cannot pass on the previous one's.
  for (size_t cut : {size_t(200), bytes.size() / 2}) {
    eng::logging::clear_capture();
    eng::AudioClipRef c = eng::decode_ogg(bytes.data(), cut, "cut");
    EXPECT_TRUE(c == nullptr || c->length() < 1.3) << cut;
    if (!c) {
      EXPECT_TRUE(eng::logging::captured_contains("AUDIO: cut:")) << cut;
    }
  }
}

// One source playing `clip` in a world of its own, mixed block by block.
struct SoloMixer {
  // The world has to be declared first: the initialisers of audio and src below use it, and
  // members are built in order of declaration.
  eng::World w;
  // Built without a device, so nothing else pulls sound and mix() alone decides which blocks are
  // made.
  eng::AudioSystem* audio = w.add_system(std::make_unique<eng::AudioSystem>(false));
  eng::AudioSource* src = w.create_object("speaker")->add_component<eng::AudioSource>();
  explicit SoloMixer(eng::AudioClipRef clip, bool loop = false) {
    src->clip = std::move(clip);
    src->loop = loop;
    src->play();
    w.step(kFrame);
  }
  std::vector<float> mix(int frames) {
    // Stereo, interleaved: frame k has its left sample at 2k and its right at 2k + 1, hence two
    // floats per frame.
    std::vector<float> out(2 * size_t(frames));
    audio->mix(out.data(), frames);
    return out;
  }
};

// A prefab named by a field (a gun's golden bullet, an effect) has its sounds
// read with the scene, and so have the prefabs it names in turn: making one
// in play reads no file.
TEST_F(AudioFixture, PrefabsNamedByAScenesFieldsHaveTheirSoundsReadWithTheScene) {
  // The total belongs to no single world, so clips loaded by other tests may already be in it.
  // Only the growth from here is compared.
  size_t before = eng::loaded_clip_bytes();
  ASSERT_TRUE(w.add_prefab_from_text("warm_inner", R"({"objects": [
    {"name": "inner", "components": [{"type": "AudioSource", "clip": "golden_whoosh"}]}]})"));
  ASSERT_TRUE(w.add_prefab_from_text("warm_outer", R"({"objects": [
    {"name": "outer", "components": [{"type": "Destructible", "effect": "warm_inner"}],
     "children": [{"name": "voice", "components": [{"type": "AudioSource", "clip": "bullet_hit"}]}]}]})"));
  // The holder is inactive and makes no effect; naming warm_outer in a field must be enough. That
  // prefab brings bullet_hit through its child and golden_whoosh through warm_inner.
  ASSERT_TRUE(w.add_scene_from_text(R"({"objects": [
    {"name": "holder", "active": false, "components": [{"type": "Destructible", "effect": "warm_outer"}]}]})",
                                    "warm"));
  size_t loaded = eng::loaded_clip_bytes();
  EXPECT_GT(loaded, before);
  // The total was read before these load_clip calls, so they cannot make up for a clip that the
  // scene did not read.
  EXPECT_EQ(loaded, before + eng::load_clip(w, "golden_whoosh")->memory_bytes() +
                        eng::load_clip(w, "bullet_hit")->memory_bytes());
  ASSERT_TRUE(w.instantiate(w.prefab("warm_outer")));
  ASSERT_TRUE(w.instantiate(w.prefab("warm_inner")));
  EXPECT_EQ(eng::loaded_clip_bytes(), loaded);
}

TEST(AudioStream, AStreamedClipMixesAsTheDecodedOneAndLoopsOverItsEnd) {
  eng::logging::set_stderr_enabled(false);
  std::vector<unsigned char> bytes = read_sound("heli_rotor.ogg");
  eng::AudioClipRef whole = eng::decode_ogg(bytes.data(), bytes.size(), "whole");
  // The last argument asks for streaming, where the same bytes without it are decoded whole.
  eng::AudioClipRef stream = eng::decode_ogg(bytes.data(), bytes.size(), "stream", true);
  ASSERT_TRUE(whole && stream);
  ASSERT_TRUE(stream->streamed() && !whole->streamed());
  EXPECT_EQ(stream->file_frames, whole->file_frames);
  SoloMixer a(whole, true), b(stream, true);
  // Past the end of the 3 s loop, in device-sized blocks.
  double worst = 0, energy = 0;
  // 3.5 s at 48 kHz is 164 whole blocks, or 167936 frames, so the comparison runs about half a
  // second into the second round.
  for (int i = 0; i < int(3.5 * 48000 / 1024); ++i) {
    std::vector<float> x = a.mix(1024), y = b.mix(1024);
    for (size_t k = 0; k < x.size(); ++k) {
      worst = std::max(worst, double(std::fabs(x[k] - y[k])));
      // Two silent mixes would differ by nothing and pass the first check, so the energy of one of
      // them is summed as well.
      energy += double(y[k]) * y[k];
    }
  }
  EXPECT_LT(worst, 2e-3) << "the same sound, but for 16-bit rounding";
  EXPECT_GT(energy, 100.0) << "and not silence";
}

TEST(AudioStream, PlacedSourcesPanAndFadeWithDistanceFromTheCamera) {
  eng::logging::set_stderr_enabled(false);
  // With a constant level the position in the clip does not matter, and each mixed sample is 0.5
  // times the gain of its ear.
  auto dc = eng::make_clip("dc", std::vector<float>(48000, 0.5f), 48000);
  // Expected levels follow from min_distance 5 and the clip's 0.5. At distance 10 the gain is
  // 5/10, giving 0.25; at distance 3 it stays full. Half placed is the mean of both results: left
  // (0.5 + 0) / 2 = 0.25, right (0.5 + 0.25) / 2 = 0.375.
  struct Case {
    eng::Vec3 where;
    float blend;
    float left, right;
  } cases[] = {
      {{0, 0, 10}, 0, 0.5f, 0.5f},          // not placed: the same everywhere
      {{0, 0, 10}, 1, 0.25f, 0.25f},        // ahead at twice min_distance: half level, centred
      {{10, 0, 0}, 1, 0.f, 0.25f},          // to the right: the right ear only
      {{-3, 0, 0}, 1, 0.5f, 0.f},           // close on the left: full level, left ear
      {{0, 0, 500}, 1, 0.f, 0.f},           // beyond max_distance: silent
      {{10, 0, 0}, 0.5f, 0.25f, 0.375f},    // half placed
  };
  for (const Case& c : cases) {
    SoloMixer m(dc);
    auto* cam = m.w.create_object("camera");
    // Distances are measured from the camera with this tag. It stays at the origin, so each case's
    // position is also its offset from the listener.
    cam->set_tag(eng::Name("MainCamera"));
    cam->add_component<eng::Camera>();
    m.src->object()->set_position(c.where);
    m.src->spatial_blend = c.blend;
    m.src->min_distance = 5;
    m.src->max_distance = 400;
    // The constructor took its step before the camera and these settings existed, so another is
    // needed. The first mixed frame is the one checked, so the gains must already be in force
    // there.
    m.w.step(kFrame);
    std::vector<float> out = m.mix(64);
    EXPECT_NEAR(out[0], c.left, 1e-3f) << c.where.x << "," << c.where.z << " blend " << c.blend;
    EXPECT_NEAR(out[1], c.right, 1e-3f) << c.where.x << "," << c.where.z << " blend " << c.blend;
  }
}

TEST(AudioStream, TheEnvironmentsEchoRepeatsWhatIsSentToIt) {
  eng::logging::set_stderr_enabled(false);
  std::vector<float> click(480, 0.f);
  click[0] = 1.f;
  SoloMixer m(eng::make_clip("click", click, 48000));
  m.src->echo_send = 1;
  // A delay of 0.1 s is 4800 frames at 48 kHz, and the feedback of 0.5 halves the second repeat at
  // 9600.
  m.audio->set_echo({0.1f, 0.5f, 1.f, 0.f});
  // The constructor's step covers 800 frames at 48 kHz and the click has only 480, so it is played
  // again and stepped by no time.
  m.src->play();
  m.w.step(0);  // from the click's first frame
  std::vector<float> out = m.mix(48000 / 2);
  // Looks at the left channel two frames either way, so a repeat may land slightly off. It holds
  // out by reference and therefore reads the second mix once out is replaced below.
  auto peak_near = [&](int frame) {
    float p = 0;
    for (int k = frame - 2; k <= frame + 2; ++k) p = std::max(p, std::fabs(out[2 * size_t(k)]));
    return p;
  };
  EXPECT_NEAR(peak_near(4800), 1.f, 0.02f) << "the first repeat after 0.1 s";
  EXPECT_NEAR(peak_near(9600), 0.5f, 0.02f) << "the second at the feedback's level";
  EXPECT_LT(peak_near(2400), 1e-4f) << "nothing between them";
  m.audio->set_echo({});
  m.src->echo_send = 0;
  m.src->play();
  m.w.step(0);
  out = m.mix(48000 / 2);
  EXPECT_LT(peak_near(9600), 1e-4f) << "no echo without a place";
}

}  // namespace

namespace {

// The device backend end to end, on SDL's "disk" driver (it writes what the
// device would play to a file, at the device's pace).
TEST(AudioDevice, MixedSoundReachesTheDevice) {
  std::string file = ::testing::TempDir() + "sniper_audio_device.raw";
  // A file left by an earlier run could satisfy the checks at the end.
  std::remove(file.c_str());
  // The driver is chosen when the device is opened, so these must be set before the AudioSystem is
  // made.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    // The world lives only in this block, so the audio system is gone before the file is read
    // back.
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
      // The device takes sound by the real clock, so the steps have to last real time too: 15 of
      // them are about 240 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  // Each frame is two floats, so 4800 of them are 2400 frames, or 50 ms at 48 kHz.
  ASSERT_GT(samples.size(), 4800u) << "at least 50 ms reached the device";
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](float s) { return std::fabs(s - 0.25f) < 1e-4f; }))
      << "the clip at half volume";
}

}  // namespace
