// audio.h - sound clips, audio sources and the mixer.
//
// Every sound of the game goes through an AudioSource on a scene object:
// a clip, a volume and pitch, looping, play / play once / stop, and whether
// anything is playing. Clips are PCM WAV files in data/sounds/, named in
// scene data without the extension ("head_shot" is data/sounds/head_shot.wav).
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

// A decoded clip. Samples are in the mixer's format: 32-bit float,
// interleaved stereo, at kMixRate frames per second.
struct AudioClip {
  static constexpr int kMixRate = 48000;
  std::string name;
  int channels = 0;       // of the file
  int frequency = 0;      // of the file, frames per second
  size_t file_frames = 0; // sample frames in the file
  std::vector<float> samples;

  // Seconds at pitch 1, from the file itself (exact for any file rate).
  double length() const { return frequency > 0 ? double(file_frames) / frequency : 0; }
  size_t mix_frames() const { return samples.size() / 2; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Loads data/sounds/<name>.wav once and keeps it. Null plus an
// "AUDIO: ..." warning when the file is missing, not a WAV, or empty.
AudioClipRef load_clip(World& w, const std::string& name);
// Decodes WAV bytes (any PCM or float format SDL reads).
AudioClipRef decode_wav(const void* bytes, size_t size, std::string name);
// A clip made in code (tests, generated tones): mono samples at `rate`.
AudioClipRef make_clip(std::string name, const std::vector<float>& mono, int rate);

// A clip field: its name in scene data; null or "" for none. A missing file
// is a warning and an empty clip, not a failed scene.
bool read_field(const Json& j, AudioClipRef& v, LoadContext& c);
void write_field(Json& out, const AudioClipRef& v);

class AudioSystem;

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1;        // 0..1
  float pitch = 1;         // playback speed; 0 holds it still, at most 3
  bool loop = false;
  bool play_on_awake = false;  // plays `clip` each time it becomes enabled
  bool mute = false;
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
  // What the mixer thread sees of a voice.
  struct MixVoice {
    uint32_t id = 0;
    AudioClipRef clip;
    double cursor = 0;  // frames into clip->samples
    float gain = 0, pitch = 1;
    bool loop = false, paused = false, done = false;
  };
  void sync_mixer();
  void refresh_flag(AudioSource* s);

  std::vector<Voice> voices_;
  uint32_t next_id_ = 1;
  bool paused_ = false;
  std::unique_ptr<AudioBackend> backend_;
  std::mutex mix_mutex_;  // guards mix_voices_ and mix_master_
  std::vector<MixVoice> mix_voices_;
  float mix_master_ = 1;
  friend class AudioBackend;
};

}  // namespace eng
