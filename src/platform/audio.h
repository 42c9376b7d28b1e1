// audio.h - sound clips, audio sources and the mixer.
//
// Every sound of the game goes through an AudioSource on a scene object:
// a clip, a volume and pitch, looping, play / play once / stop, and whether
// anything is playing. Clips are Ogg Vorbis files (or PCM WAV) in data/sounds/,
// named in scene data without the extension ("head_shot" is
// data/sounds/head_shot.ogg, else head_shot.wav).
//
// Short clips are decoded once at load into 16-bit PCM at the file's rate and
// channels; the mixer resamples while it mixes. Long clips (music, ambience
// loops) stay compressed in memory and are decoded while they play, so a
// mission keeps only a few megabytes of decoded sound.
//
// A source can be placed in the world (`spatial_blend` 1): it is then panned
// and attenuated by where it is from the main camera. Sources with an
// `echo_send` feed the environment's echo (AudioEcho), the far-off slap of a
// shot off walls, water or mountain sides.
//
// Playback time is kept by the frame loop, the same way in the window and
// headless: a clip started in a frame plays for its length divided by its
// pitch in unscaled seconds (sound does not stop while the game's time scale
// is 0), so is_playing() and clip lengths behave identically in tests. In the
// window the voices are mixed on SDL2's audio device by our own mixer; headless
// (or with no sound device) a silent backend keeps the same timing.
//
//   if (AudioSource* s = get_component<AudioSource>())
//     s->play_one_shot(head_shot, 1.0f);
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/world.h"

namespace eng {

// A clip in the mixer's format: interleaved 16-bit PCM, one or two channels,
// at the file's rate (the mixer resamples to kMixRate as it plays). A
// streamed clip keeps its Ogg Vorbis bytes instead and has no pcm.
struct AudioClip {
  static constexpr int kMixRate = 48000;
  // Clips longer than this are streamed rather than decoded at load.
  static constexpr double kStreamSeconds = 8.0;
  std::string name;
  int channels = 0;        // of the pcm (1 or 2; a file with more is mixed down)
  int frequency = 0;       // of the file, frames per second
  size_t file_frames = 0;  // sample frames in the file
  std::vector<int16_t> pcm;
  std::vector<unsigned char> encoded;  // Ogg Vorbis bytes of a streamed clip

  // Seconds at pitch 1, from the file itself (exact for any file rate).
  double length() const { return frequency > 0 ? double(file_frames) / frequency : 0; }
  bool streamed() const { return !encoded.empty(); }
  // Bytes this clip keeps in memory.
  size_t memory_bytes() const { return pcm.size() * sizeof(int16_t) + encoded.size(); }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Loads data/sounds/<name>.ogg (else <name>.wav) once and keeps it. Null plus
// an "AUDIO: ..." warning when the file is missing, unreadable, or empty.
AudioClipRef load_clip(World& w, const std::string& name);
// Bytes the loaded clips keep in memory (decoded sound and streamed files).
size_t loaded_clip_bytes();
// Decodes WAV bytes (any PCM or float format SDL reads).
AudioClipRef decode_wav(const void* bytes, size_t size, std::string name);
// Reads Ogg Vorbis bytes: decoded at once when short, kept for streaming
// when longer than kStreamSeconds (or when `stream` asks for it). In a run
// that keeps no sound (platform/assets.h) only the header is read: the clip
// has its length, rate and channels and neither pcm nor encoded bytes.
AudioClipRef decode_ogg(const void* bytes, size_t size, std::string name, bool stream = false);
// Every sample frame of a clip (streamed or not) as interleaved floats in
// its own channel count and rate: for tools and tests that measure sound.
bool decode_all(const AudioClip& clip, std::vector<float>& out);
// A clip made in code (tests, generated tones): mono samples at `rate`.
AudioClipRef make_clip(std::string name, const std::vector<float>& mono, int rate);

// A clip field: its name in scene data; null or "" for none. A missing file
// is a warning and an empty clip, not a failed scene.
bool read_field(const Json& j, AudioClipRef& v, LoadContext& c);
void write_field(Json& out, const AudioClipRef& v);

class AudioSystem;

// The echo of the place a mission plays in: a delay line with a darkening
// feedback, fed by every source's echo_send.
struct EchoSettings {
  float delay = 0;     // seconds before the first repeat (0: no echo); at most 1.5
  float feedback = 0;  // 0..0.9: each repeat's level of the one before
  float wet = 0;       // 0..1: level of the repeats in the mix
  float damping = 0.5f;  // 0..1: how much each repeat loses of its highs
};

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1;        // 0..1
  float pitch = 1;         // playback speed; 0 holds it still, at most 3
  bool loop = false;
  bool play_on_awake = false;  // plays `clip` each time it becomes enabled
  bool mute = false;
  // 0: heard the same everywhere (voices, music, the player's own gun);
  // 1: placed at this object, panned and fading with distance from the main
  // camera (a helicopter's rotor, a humvee's engine).
  float spatial_blend = 0;
  float min_distance = 5;    // full level up to here
  float max_distance = 400;  // silent from here
  float echo_send = 0;       // 0..1: how much of it the environment's echo repeats
  bool playing_now = false;    // read-only; reflected as "is_playing", kept by the service

  // Plays `clip` from the start (restarting it if it was playing); clips
  // started with play_one_shot keep playing.
  void play();
  // Plays `c` once over whatever plays, at volume × volume_scale (the
  // scale may exceed 1). It follows this source's volume, pitch and mute.
  void play_one_shot(const AudioClipRef& c, float volume_scale = 1);
  // Stops the clip and every one-shot of this source.
  void stop();
  void pause();
  void unpause();
  // True while the clip or any one-shot of this source is playing (a
  // paused clip counts as playing, as a paused track is still there).
  bool is_playing() const;
  // Seconds into the clip (0 when it is not playing).
  double time() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  static void reflect(ClassBuilder<AudioSource>& c);
};

// Sets the echo of the place while it is enabled (on an environment's root).
class AudioEcho : public Behaviour {
 public:
  float delay = 0.4f, feedback = 0.3f, wet = 0.35f, damping = 0.5f;
  void on_enable() override;
  void on_disable() override;
  static void reflect(ClassBuilder<AudioEcho>& c);
};

// Where mixed sound goes. The SDL backend mixes on the audio thread; the
// silent one drops it.
class AudioBackend;

class AudioSystem final : public System {
 public:
  // `device`: try to open the sound device (the window); false: silent.
  explicit AudioSystem(bool device);
  ~AudioSystem() override;

  float master_volume = 1;  // 0..1, over everything
  // Pauses every source's playback (time stops too), e.g. while the app is
  // in the background.
  void set_paused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }
  bool has_device() const;
  int voice_count() const { return int(voices_.size()); }
  void set_echo(const EchoSettings& e) { echo_ = e; }
  const EchoSettings& echo() const { return echo_; }

  // Used by AudioSource.
  void start(AudioSource& s, const AudioClipRef& c, float scale, bool one_shot);
  void stop(const AudioSource& s);
  void set_source_paused(const AudioSource& s, bool paused);
  bool playing(const AudioSource& s) const;
  double time_of(const AudioSource& s) const;

  // What one voice of a source is playing: its clip, the volume scale it was
  // started with (1 for play()), whether it is a one-shot, seconds into it.
  struct VoiceInfo {
    AudioClipRef clip;
    float scale = 1;
    bool one_shot = false;
    double position = 0;
  };
  // Appends the voices of `s`, oldest first (tests and debug views ask which
  // clips a source is sounding, not only whether it sounds).
  void voices_of(const AudioSource& s, std::vector<VoiceInfo>& out) const;

  // Mixes the current voices into `out` (interleaved stereo, `frames`
  // frames) as the device would hear them, advancing the mixer's own
  // cursors. The SDL backend calls it from its thread; tests call it.
  void mix(float* out, int frames);

  // System: advances playback time (pre_frame), hands the voices to the
  // mixer (late_frame), stops everything of an unloading scene.
  void pre_frame(World& w) override;
  void late_frame(World& w) override;
  void on_scene_unload(World& w) override;

 private:
  struct Voice {
    uint32_t id = 0;
    Ref<AudioSource> source;
    AudioClipRef clip;
    double position = 0;  // seconds into the clip at pitch 1
    float scale = 1;
    bool one_shot = false;
    bool paused = false;
    uint64_t started_frame = 0;
  };
  struct Stream;
  // What the mixer thread sees of a voice.
  struct MixVoice {
    uint32_t id = 0;
    AudioClipRef clip;
    std::shared_ptr<Stream> stream;  // the decoder of a streamed clip
    double cursor = 0;  // frames into the clip, at its own rate
    float gain_l = 0, gain_r = 0, send = 0, pitch = 1;
    bool loop = false, paused = false, done = false;
  };
  void sync_mixer(World& w);
  void refresh_flag(AudioSource* s);
  void mix_voice(MixVoice& m, float* out, int frames);
  void run_echo(float* out, int frames);

  std::vector<Voice> voices_;
  uint32_t next_id_ = 1;
  bool paused_ = false;
  std::unique_ptr<AudioBackend> backend_;
  std::mutex mix_mutex_;  // guards mix_voices_ and mix_master_
  std::vector<MixVoice> mix_voices_, mix_next_;
  float mix_master_ = 1;
  EchoSettings echo_, mix_echo_;
  std::vector<float> echo_line_, send_bus_;  // mixer thread only
  size_t echo_pos_ = 0;
  float echo_lp_l_ = 0, echo_lp_r_ = 0;
  friend class AudioBackend;
};

}  // namespace eng
