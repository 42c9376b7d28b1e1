// audio.cpp - clips, sources, the voice list, the mixer and its backends.
#include "platform/audio.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/log.h"
#include "platform/services.h"

namespace eng {

// ================================================================ clips

AudioClipRef decode_wav(const void* bytes, size_t size, std::string name) {
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
    log_warning("AUDIO", "{}: empty sound file", name);
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    log_warning("AUDIO", "{}: not a readable WAV file ({})", name, SDL_GetError());
    return nullptr;
  }
  int frame_bytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frame_bytes <= 0 || spec.freq <= 0 || len < Uint32(frame_bytes)) {
    SDL_FreeWAV(buf);
    log_warning("AUDIO", "{}: WAV file without sound data", name);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = spec.channels;
  clip->frequency = spec.freq;
  clip->file_frames = len / Uint32(frame_bytes);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, AudioClip::kMixRate) < 0) {
    SDL_FreeWAV(buf);
    log_warning("AUDIO", "{}: cannot convert this WAV format ({})", clip->name, SDL_GetError());
    return nullptr;
  }
  len = clip->file_frames * Uint32(frame_bytes);  // whole frames only
  std::vector<Uint8> work(size_t(len) * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_warning("AUDIO", "{}: conversion failed ({})", clip->name, SDL_GetError());
    return nullptr;
  }
  size_t out_bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
  clip->samples.resize(out_bytes / sizeof(float));
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
  return clip;
}

AudioClipRef make_clip(std::string name, const std::vector<float>& mono, int rate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = 1;
  clip->frequency = std::max(rate, 1);
  clip->file_frames = mono.size();
  // Linear resampling to the mixer rate is plenty for generated tones.
  size_t n = size_t(std::llround(double(mono.size()) * AudioClip::kMixRate / clip->frequency));
  clip->samples.resize(n * 2);
  for (size_t i = 0; i < n; ++i) {
    double src = double(i) * clip->frequency / AudioClip::kMixRate;
    size_t k = size_t(src);
    float t = float(src - double(k));
    float a = k < mono.size() ? mono[k] : 0, b = k + 1 < mono.size() ? mono[k + 1] : a;
    clip->samples[2 * i] = clip->samples[2 * i + 1] = a + (b - a) * t;
  }
  return clip;
}

AudioClipRef load_clip(World& w, const std::string& name) {
  // Keyed by full path; misses are kept too so that a missing file warns once.
  static std::unordered_map<std::string, AudioClipRef> cache;
  namespace fs = std::filesystem;
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log_warning("AUDIO", "bad clip name \"{}\"", name);
    return nullptr;
  }
  fs::path p = fs::path(w.config().data_dir) / "sounds" / name;
  if (p.extension() != ".wav") p += ".wav";
  std::string key = p.string();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  AudioClipRef clip;
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    log_warning("AUDIO", "no sound file {} for clip \"{}\"", key, name);
  } else {
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    clip = decode_wav(bytes.data(), bytes.size(), name);
  }
  cache[key] = clip;
  return clip;
}

bool read_field(const Json& j, AudioClipRef& v, LoadContext& c) {
  v.reset();
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return true;
  if (!j.is_string()) {
    c.error("expected a clip name (a string) or null");
    return false;
  }
  v = load_clip(c.world(), j.get<std::string>());
  return true;
}

void write_field(Json& out, const AudioClipRef& v) {
  if (v) out = v->name;
  else out = nullptr;
}

// ================================================================ AudioSource

namespace {
AudioSystem* audio_of(const Behaviour& b) { return b.world().system<AudioSystem>(); }

void warn_no_service() {
  static bool warned = false;
  if (!warned) log_warning("AUDIO", "this world has no audio service; sources stay silent");
  warned = true;
}
}  // namespace

void AudioSource::play() {
  AudioSystem* a = audio_of(*this);
  if (!a) return warn_no_service();
  if (!clip) {
    log_debug("AUDIO", "{}: play() without a clip", object()->path());
    return;
  }
  a->start(*this, clip, 1, false);
}

void AudioSource::play_one_shot(const AudioClipRef& c, float volume_scale) {
  AudioSystem* a = audio_of(*this);
  if (!a) return warn_no_service();
  if (!c) {
    log_debug("AUDIO", "{}: play_one_shot() without a clip", object()->path());
    return;
  }
  a->start(*this, c, std::max(volume_scale, 0.f), true);
}

void AudioSource::stop() {
  if (AudioSystem* a = audio_of(*this)) a->stop(*this);
}
void AudioSource::pause() {
  if (AudioSystem* a = audio_of(*this)) a->set_source_paused(*this, true);
}
void AudioSource::unpause() {
  if (AudioSystem* a = audio_of(*this)) a->set_source_paused(*this, false);
}
bool AudioSource::is_playing() const { return playing_now; }
double AudioSource::time() const {
  AudioSystem* a = audio_of(*this);
  return a ? a->time_of(*this) : 0;
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}
void AudioSource::on_disable() { stop(); }
void AudioSource::on_destroy() { stop(); }

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("mute", &AudioSource::mute)
      .field("is_playing", &AudioSource::playing_now)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop)
      .op("pause", &AudioSource::pause)
      .op("unpause", &AudioSource::unpause);
}
ENG_REGISTER(AudioSource);

// ================================================================ backends

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool real() const = 0;
};

namespace {

class SilentBackend final : public AudioBackend {
 public:
  bool real() const override { return false; }
};

class SdlBackend final : public AudioBackend {
 public:
  // Null plus a log line when there is no usable device.
  static std::unique_ptr<SdlBackend> open(AudioSystem& sys) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_warning("AUDIO", "no sound system ({}); playing silently", SDL_GetError());
      return nullptr;
    }
    auto b = std::unique_ptr<SdlBackend>(new SdlBackend());
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlBackend::callback;
    want.userdata = &sys;
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    if (b->device_ == 0) {
      log_warning("AUDIO", "no sound device ({}); playing silently", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    log_debug("AUDIO", "sound device open: {} Hz, {} channels", have.freq, int(have.channels));
    SDL_PauseAudioDevice(b->device_, 0);
    return b;
  }
  ~SdlBackend() override {
    if (device_) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  bool real() const override { return true; }

 private:
  SdlBackend() = default;
  static void SDLCALL callback(void* user, Uint8* stream, int len) {
    static_cast<AudioSystem*>(user)->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
  }
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

// ================================================================ AudioSystem

AudioSystem::AudioSystem(bool device) {
  voices_.reserve(64);
  mix_voices_.reserve(64);
  if (device) backend_ = SdlBackend::open(*this);
  if (!backend_) backend_ = std::make_unique<SilentBackend>();
}

// The device must stop calling mix() before the voices go.
AudioSystem::~AudioSystem() { backend_.reset(); }

bool AudioSystem::has_device() const { return backend_ && backend_->real(); }

void AudioSystem::start(AudioSource& s, const AudioClipRef& c, float scale, bool one_shot) {
  Ref<AudioSource> ref(&s);
  if (!one_shot)  // play() restarts the clip; one-shots keep going
    std::erase_if(voices_, [&](const Voice& v) { return v.source == ref && !v.one_shot; });
  Voice v;
  v.id = next_id_++;
  v.source = ref;
  v.clip = c;
  v.scale = scale;
  v.one_shot = one_shot;
  v.started_frame = s.world().time().frame_count;
  voices_.push_back(std::move(v));
  s.playing_now = true;
}

void AudioSystem::stop(const AudioSource& s) {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  std::erase_if(voices_, [&](const Voice& v) { return v.source == ref; });
  const_cast<AudioSource&>(s).playing_now = false;
}

void AudioSystem::set_source_paused(const AudioSource& s, bool p) {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  for (Voice& v : voices_)
    if (v.source == ref && !v.one_shot) v.paused = p;
}

bool AudioSystem::playing(const AudioSource& s) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == ref; });
}

double AudioSystem::time_of(const AudioSource& s) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  for (const Voice& v : voices_)
    if (v.source == ref && !v.one_shot) return v.position;
  return 0;
}

void AudioSystem::voices_of(const AudioSource& s, std::vector<VoiceInfo>& out) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  for (const Voice& v : voices_)
    if (v.source == ref) out.push_back({v.clip, v.scale, v.one_shot, v.position});
}

void AudioSystem::refresh_flag(AudioSource* s) {
  if (s) s->playing_now = playing(*s);
}

void AudioSystem::pre_frame(World& w) {
  if (paused_) return;
  double dt = w.time().unscaled_delta_time;
  uint64_t frame = w.time().frame_count;
  // A clip started in frame k has played dt by frame k + 1, so it is over at
  // the first frame at least its length after the one it started in (voices
  // started earlier in this frame, by the UI's pointer events, wait too).
  for (Voice& v : voices_) {
    AudioSource* s = v.source.get();
    if (!s || v.paused || v.started_frame == frame) continue;
    v.position += dt * clamp(s->pitch, 0.f, 3.f);
    double len = v.clip->length();
    if (!v.one_shot && s->loop && len > 0) v.position = std::fmod(v.position, len);
  }
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    AudioSource* s = v.source.get();
    bool looping = s && !v.one_shot && s->loop;
    if (!s || (!looping && v.position >= v.clip->length() - 1e-9)) {
      voices_.erase(voices_.begin() + long(i));
      if (s) refresh_flag(s);
    } else {
      ++i;
    }
  }
}

void AudioSystem::late_frame(World&) { sync_mixer(); }

void AudioSystem::on_scene_unload(World&) {
  // Sources of kept objects (survivors of the load) play on.
  std::erase_if(voices_, [](const Voice& v) {
    AudioSource* s = v.source.get();
    return !s || !s->object()->survives_scene_load();
  });
}

void AudioSystem::sync_mixer() {
  std::lock_guard lock(mix_mutex_);
  mix_master_ = clamp01(master_volume) * (paused_ ? 0.f : 1.f);
  // Keep the mixer's cursors of voices that go on; add new ones at their
  // logical position; drop the ones that ended or were stopped.
  std::vector<MixVoice> next;
  next.reserve(voices_.size());
  for (const Voice& v : voices_) {
    AudioSource* s = v.source.get();
    if (!s) continue;
    auto it = std::find_if(mix_voices_.begin(), mix_voices_.end(), [&](const MixVoice& m) { return m.id == v.id; });
    MixVoice m = it != mix_voices_.end() ? *it : MixVoice{};
    if (it == mix_voices_.end()) {
      m.id = v.id;
      m.clip = v.clip;
      m.cursor = v.position * AudioClip::kMixRate;
    }
    bool muted = s->mute || !s->is_active_and_enabled();
    m.gain = muted ? 0.f : clamp01(s->volume) * v.scale;
    m.pitch = clamp(s->pitch, 0.f, 3.f);
    m.loop = !v.one_shot && s->loop;
    m.paused = v.paused || paused_;
    next.push_back(std::move(m));
  }
  mix_voices_.swap(next);
}

void AudioSystem::mix(float* out, int frames) {
  std::fill(out, out + size_t(frames) * 2, 0.f);
  std::lock_guard lock(mix_mutex_);
  for (MixVoice& m : mix_voices_) {
    if (m.done || m.paused || m.gain <= 0 || !m.clip) continue;
    const std::vector<float>& src = m.clip->samples;
    size_t n = m.clip->mix_frames();
    if (n == 0) continue;
    float g = m.gain * mix_master_;
    for (int i = 0; i < frames; ++i) {
      if (m.cursor >= double(n)) {
        if (!m.loop) {
          m.done = true;
          break;
        }
        m.cursor = std::fmod(m.cursor, double(n));
      }
      size_t k = size_t(m.cursor);
      float t = float(m.cursor - double(k));
      size_t k1 = k + 1 < n ? k + 1 : (m.loop ? 0 : k);
      out[2 * i] += g * (src[2 * k] + (src[2 * k1] - src[2 * k]) * t);
      out[2 * i + 1] += g * (src[2 * k + 1] + (src[2 * k1 + 1] - src[2 * k + 1]) * t);
      m.cursor += m.pitch;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = clamp(out[i], -1.f, 1.f);
}

static ServiceInstaller audio_installer{"audio", 50, [](World& w, const ServiceOptions& o) {
  w.add_system(std::make_unique<AudioSystem>(!o.headless));
}};

}  // namespace eng
