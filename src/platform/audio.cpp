// audio.cpp - clips, sources, the voice list, the mixer and its backends.
#include "platform/audio.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/services.h"

namespace eng {

// ================================================================ clips

namespace {

// Decodes Ogg and WAV bytes into cached clips, plays them through sources and mixes them to
// stereo. Each sound is tracked twice: voices_ moves by frame time in pre_frame and decides when a
// clip loops or ends, whether or not a device exists, while mix_voices_ holds the cursors and
// gains that mix() uses on the audio thread. Source calls change only voices_. Once a frame
// sync_mixer carries the result over, matching voices by id, under the mix_mutex_ that mix() also
// takes.
int16_t to_pcm16(float v) {
  return int16_t(std::lrint(std::clamp(v, -1.f, 1.f) * 32767.f));
}

// Ogg Vorbis read from bytes in memory.
struct MemoryFile {
  const unsigned char* data = nullptr;
  size_t size = 0, pos = 0;
};
// Follows fread: the request is cut to what is left and the count of whole items is returned, so 0
// tells the decoder it is at the end. With 100 bytes left, a request for 4096 one-byte items
// copies 100 and returns 100. mem_seek keeps pos within size, so the subtraction cannot wrap.
size_t mem_read(void* ptr, size_t size, size_t n, void* src) {
  auto* m = static_cast<MemoryFile*>(src);
  size_t want = size * n, left = m->size - m->pos, got = std::min(want, left);
  std::memcpy(ptr, m->data + m->pos, got);
  m->pos += got;
  return size ? got / size : 0;
}
int mem_seek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemoryFile*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
  ogg_int64_t p = base + off;
  // A position equal to size is allowed, since vorbisfile seeks to the end to find the length.
  if (p < 0 || p > ogg_int64_t(m->size)) return -1;
  m->pos = size_t(p);
  return 0;
}
long mem_tell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }
// No close callback: the bytes belong to the caller or the clip, not to the decoder.
const ov_callbacks kMemoryCallbacks{mem_read, mem_seek, nullptr, mem_tell};

// An open Vorbis decoder over a clip's bytes.
struct VorbisReader {
  OggVorbis_File vf{};
  MemoryFile mem;
  bool open = false;
  int channels = 0;
  long rate = 0;
  ogg_int64_t frames = 0;
  VorbisReader() = default;
  // Not copyable, because vf holds the address of mem as its data source and two copies would both
  // clear the same decoder state.
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;
  ~VorbisReader() {
    if (open) ov_clear(&vf);
  }
  // False with the reason in `why`.
  bool start(const unsigned char* bytes, size_t size, std::string& why) {
    // Only the pointer is kept, so the bytes must outlive this reader.
    mem = {bytes, size, 0};
    int r = ov_open_callbacks(&mem, &vf, nullptr, 0, kMemoryCallbacks);
    if (r != 0) {
      why = r == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "unreadable Ogg Vorbis header";
      return false;
    }
    // Set only after a successful open, because vorbisfile cleans up after a failed one itself.
    // From here on the destructor clears vf, even when the check below returns false.
    open = true;
    vorbis_info* info = ov_info(&vf, -1);
    frames = ov_pcm_total(&vf, -1);
    // ov_pcm_total reports failure as a negative number, so frames <= 0 covers that as well as an
    // empty file.
    if (!info || info->channels <= 0 || info->rate <= 0 || frames <= 0) {
      why = "Ogg Vorbis file without sound";
      return false;
    }
    channels = info->channels;
    rate = info->rate;
    return true;
  }
  // Up to `max` frames, down-mixed to at most two channels, into `out`
  // (interleaved floats); 0 at the end, -1 on a damaged stream.
  long read(float* out, long max) {
    float** pcm = nullptr;
    int section = 0;
    // vorbisfile hands out one array per channel, which it owns and reuses, so the samples are
    // copied out interleaved at once. Only the first two channels are taken. A call may return
    // fewer frames than asked, so callers loop until 0.
    long got = ov_read_float(&vf, &pcm, int(std::min(max, 4096L)), &section);
    if (got <= 0) return got == 0 ? 0 : -1;
    int ch = std::min(channels, 2);
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < ch; ++c) out[i * ch + c] = pcm[c][i];
    return got;
  }
};

}  // namespace

// The decoder of one playing voice of a streamed clip; used on the mixer
// thread only (made and dropped on the frame thread under the mix lock).
struct AudioSystem::Stream {
  VorbisReader reader;
  int channels = 1;
  std::vector<float> buf;  // interleaved, `channels` a frame
  // buf is a sliding window over the decoded file: it holds frames buf_start up to, but not
  // including, buf_start + buf_frames.
  size_t buf_start = 0, buf_frames = 0;  // absolute frame of buf[0]; frames held
  // seek clears ended, so a loop can read again; broken stays set for the life of the stream.
  bool ended = false, broken = false;
  static constexpr size_t kCapacity = 8192;

  bool open(const AudioClip& c, size_t at_frame) {
    std::string why;
    // The reader works directly on c.encoded, so the clip must live as long as the stream;
    // MixVoice holds both.
    if (!reader.start(c.encoded.data(), c.encoded.size(), why)) return false;
    channels = std::min(reader.channels, 2);
    buf.assign(kCapacity * size_t(channels), 0.f);
    return seek(at_frame);
  }
  bool seek(size_t frame) {
    if (ov_pcm_seek(&reader.vf, ogg_int64_t(frame)) != 0) return false;
    // The window is emptied, not refilled; the next ensure() decodes from the new position.
    buf_start = frame;
    buf_frames = 0;
    ended = false;
    return true;
  }
  // Makes frames k and k + 1 available (as far as the file goes); false
  // when k is past what the file holds.
  bool ensure(size_t k) {
    // Frames before the window have been dropped, so going backwards takes a seek().
    if (k < buf_start) return false;
    // Frame k + 1 is wanted too, for interpolation. With frames 0..999 held and k = 999, the loop
    // drops 999 frames, moves the last one to the front (buf_start 999, buf_frames 1) and decodes
    // behind it. If k lies beyond the window, all of it is dropped and decoding goes on until k is
    // reached.
    while (!ended && !broken && k + 1 >= buf_start + buf_frames) {
      if (buf_frames == kCapacity || (k > buf_start && buf_frames > 0)) {
        size_t drop = std::min(k - buf_start, buf_frames);  // keep frame k onwards
        std::memmove(buf.data(), buf.data() + drop * size_t(channels),
                     (buf_frames - drop) * size_t(channels) * sizeof(float));
        buf_start += drop;
        buf_frames -= drop;
      }
      long got = reader.read(buf.data() + buf_frames * size_t(channels), long(kCapacity - buf_frames));
      if (got == 0) ended = true;
      else if (got < 0) broken = true;
      else buf_frames += size_t(got);
    }
    // Still true for the file's last frame, where k + 1 does not exist; at() then repeats the last
    // one held.
    return k < buf_start + buf_frames;
  }
  // Call only after ensure() returned true for this k or the one before, so that the window is not
  // empty and i does not wrap. A mono stream answers for both channels with its only one.
  float at(size_t k, int c) const {
    size_t i = k - buf_start;
    if (i >= buf_frames) i = buf_frames - 1;
    return buf[i * size_t(channels) + size_t(std::min(c, channels - 1))];
  }
};

// The header is checked in every case, giving channels, rate and length. After that the clip keeps
// nothing more, a copy of the encoded bytes to decode while playing, or all samples as 16-bit pcm.
// Null means that no usable sound was found, and the reason has been logged.
AudioClipRef decode_ogg(const void* bytes, size_t size, std::string name, bool stream) {
  if (!bytes || size == 0) {
    log_warning("AUDIO", "{}: empty sound file", name);
    return nullptr;
  }
  VorbisReader r;
  std::string why;
  if (!r.start(static_cast<const unsigned char*>(bytes), size, why)) {
    log_warning("AUDIO", "{}: {}", name, why);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = std::min(r.channels, 2);
  clip->frequency = int(r.rate);
  clip->file_frames = size_t(r.frames);
  // With no sound device nothing is mixed: the length is all a voice reads.
  if (!assets::keep().sound) return clip;
  if (stream || clip->length() > AudioClip::kStreamSeconds) {
    auto* b = static_cast<const unsigned char*>(bytes);
    // Copied because the caller's buffer need not outlive this call, while a stream reads these
    // bytes for as long as it plays.
    clip->encoded.assign(b, b + size);
    return clip;
  }
  clip->pcm.reserve(clip->file_frames * size_t(clip->channels));
  std::vector<float> chunk(4096 * 2);
  for (;;) {
    long got = r.read(chunk.data(), 4096);
    if (got == 0) break;
    if (got < 0) {
      log_warning("AUDIO", "{}: damaged Ogg Vorbis data; keeping what came before it", clip->name);
      break;
    }
    for (long i = 0; i < got * clip->channels; ++i) clip->pcm.push_back(to_pcm16(chunk[size_t(i)]));
  }
  // The header's count gives way to what was really decoded, so that after damaged data the length
  // matches the samples held.
  clip->file_frames = clip->pcm.size() / size_t(clip->channels);
  if (clip->file_frames == 0) {
    log_warning("AUDIO", "{}: Ogg Vorbis file without sound", clip->name);
    return nullptr;
  }
  return clip;
}

// Gives the whole clip as interleaved floats whichever way it is stored. On a damaged stream it
// returns false, and out keeps the frames decoded before the damage.
bool decode_all(const AudioClip& clip, std::vector<float>& out) {
  out.clear();
  if (!clip.streamed()) {
    out.reserve(clip.pcm.size());
    // Divides by 32768 as the mixer does, though to_pcm16 multiplies by 32767: a full-scale 1.0
    // comes back as about 0.99997.
    for (int16_t v : clip.pcm) out.push_back(float(v) / 32768.f);
    return true;
  }
  VorbisReader r;
  std::string why;
  if (!r.start(clip.encoded.data(), clip.encoded.size(), why)) return false;
  std::vector<float> chunk(4096 * 2);
  for (;;) {
    long got = r.read(chunk.data(), 4096);
    if (got <= 0) return got == 0;
    out.insert(out.end(), chunk.begin(), chunk.begin() + got * std::min(r.channels, 2));
  }
}

AudioClipRef decode_wav(const void* bytes, size_t size, std::string name) {
  // SDL takes the size as an int, hence the upper limit.
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
    log_warning("AUDIO", "{}: empty sound file", name);
    return nullptr;
  }
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
  // The 1 makes SDL close rw whether or not loading succeeds, so no path here frees it.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    log_warning("AUDIO", "{}: not a readable WAV file ({})", name, SDL_GetError());
    return nullptr;
  }
  // Bytes for one sample of every channel: 16-bit stereo gives 2 * 2 = 4. Data shorter than one
  // frame is refused.
  int frame_bytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frame_bytes <= 0 || spec.freq <= 0 || len < Uint32(frame_bytes)) {
    SDL_FreeWAV(buf);
    log_warning("AUDIO", "{}: WAV file without sound data", name);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = std::min(int(spec.channels), 2);
  clip->frequency = spec.freq;
  clip->file_frames = len / Uint32(frame_bytes);
  // Only the sample format (and a channel count above two) changes; the
  // rate stays the file's and the mixer resamples as it plays.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, Uint8(clip->channels),
                        spec.freq) < 0) {
    SDL_FreeWAV(buf);
    log_warning("AUDIO", "{}: cannot convert this WAV format ({})", clip->name, SDL_GetError());
    return nullptr;
  }
  // A trailing part of a frame is cut off, as the converter expects whole ones: 4-byte frames in
  // 1003 bytes leave 1000.
  len = Uint32(clip->file_frames) * Uint32(frame_bytes);  // whole frames only
  // SDL converts in place, and the data may grow on the way (8-bit samples double in size), so the
  // buffer is len_mult times the input.
  std::vector<Uint8> work(size_t(len) * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_warning("AUDIO", "{}: conversion failed ({})", clip->name, SDL_GetError());
    return nullptr;
  }
  // len_cvt is filled in by SDL_ConvertAudio, so when no conversion was needed the input length is
  // used.
  size_t out_bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
  clip->pcm.resize(out_bytes / sizeof(int16_t));
  std::memcpy(clip->pcm.data(), work.data(), clip->pcm.size() * sizeof(int16_t));
  clip->file_frames = clip->pcm.size() / size_t(clip->channels);
  // Comes after file_frames is set, so the length survives. Swapping with an empty vector gives
  // the memory back, which clear() would not.
  if (!assets::keep().sound) std::vector<int16_t>().swap(clip->pcm);
  return clip;
}

// For samples made in code. They are kept whatever assets::keep() says, values outside -1..1 are
// clipped, and a rate below 1 becomes 1.
AudioClipRef make_clip(std::string name, const std::vector<float>& mono, int rate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = 1;
  clip->frequency = std::max(rate, 1);
  clip->file_frames = mono.size();
  clip->pcm.reserve(mono.size());
  for (float v : mono) clip->pcm.push_back(to_pcm16(v));
  return clip;
}

namespace {
// Keyed by full path; misses are kept too so that a missing file warns once.
std::unordered_map<std::string, AudioClipRef>& clip_cache() {
  // Nothing erases entries, so a loaded clip stays in memory until the process ends, even when no
  // source uses it.
  static std::unordered_map<std::string, AudioClipRef> cache;
  return cache;
}
}  // namespace

size_t loaded_clip_bytes() {
  size_t n = 0;
  for (const auto& [key, clip] : clip_cache())
    if (clip) n += clip->memory_bytes();
  return n;
}

// A name ending in .ogg or .wav means just that file; otherwise .ogg is tried, then .wav. The
// choice depends on which file can be read: an .ogg that is found but fails to decode gives null
// without trying the .wav.
AudioClipRef load_clip(World& w, const std::string& name) {
  auto& cache = clip_cache();
  // Keeps names relative to the sounds folder: no parent steps and no absolute paths.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log_warning("AUDIO", "bad clip name \"{}\"", name);
    return nullptr;
  }
  std::string base = content::path(w.config().data_dir, "sounds/" + name);
  size_t dot = base.rfind('.'), slash = base.rfind('/');
  // A dot counts only after the last slash, so "v1.2/shot" has no extension. "shot.01" has one
  // that is not a sound type, so it is searched for as "shot.01.ogg" and "shot.01.wav".
  std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                        ? base.substr(dot)
                        : std::string();
  bool named_ext = ext == ".ogg" || ext == ".wav";
  // A name without an extension gets a key of its own, so "shot" and "shot.ogg" are separate
  // entries even when they lead to the same file.
  std::string key = named_ext ? base : base + ".*";
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  AudioClipRef clip;
  std::vector<unsigned char> bytes;
  std::string ogg = named_ext ? (ext == ".ogg" ? base : "") : base + ".ogg";
  std::string wav = named_ext ? (ext == ".wav" ? base : "") : base + ".wav";
  if (!ogg.empty() && content::read(ogg, bytes)) clip = decode_ogg(bytes.data(), bytes.size(), name);
  else if (!wav.empty() && content::read(wav, bytes)) clip = decode_wav(bytes.data(), bytes.size(), name);
  else log_warning("AUDIO", "no sound file {} for clip \"{}\"", named_ext ? base : ogg, name);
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
  // A missing or damaged sound does not fail the load: load_clip logs it and the field stays null,
  // which play() accepts.
  v = load_clip(c.world(), j.get<std::string>());
  return true;
}
const bool k_audioclipref_asset = register_asset_field<AudioClipRef>();

void write_field(Json& out, const AudioClipRef& v) {
  // The clip's name is the one load_clip was given, so reading it back finds the same entry.
  if (v) out = v->name;
  else out = nullptr;
}

// ================================================================ AudioSource

namespace {
// Null in a world without the audio service, so every caller tests it.
AudioSystem* audio_of(const Behaviour& b) { return b.world().system<AudioSystem>(); }

void warn_no_service() {
  // One flag for the whole process: the warning appears once, not once per world or source.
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
  // The voice takes its own reference to the clip, so assigning another clip to the source later
  // does not change what is already playing.
  a->start(*this, clip, 1, false);
}

void AudioSource::play_one_shot(const AudioClipRef& c, float volume_scale) {
  AudioSystem* a = audio_of(*this);
  if (!a) return warn_no_service();
  if (!c) {
    log_debug("AUDIO", "{}: play_one_shot() without a clip", object()->path());
    return;
  }
  // A negative scale becomes 0, as it would otherwise invert the wave; there is no upper limit
  // here.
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
// Reads a flag that the service updates when it starts, stops or finishes voices. One-shots and
// paused voices count as playing.
bool AudioSource::is_playing() const { return playing_now; }
double AudioSource::time() const {
  AudioSystem* a = audio_of(*this);
  return a ? a->time_of(*this) : 0;
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}
// Removes the voices altogether, one-shots included, so enabling again starts the clip from its
// beginning instead of resuming.
void AudioSource::on_disable() { stop(); }
void AudioSource::on_destroy() { stop(); }

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("mute", &AudioSource::mute)
      .field("spatial_blend", &AudioSource::spatial_blend)
      .field("min_distance", &AudioSource::min_distance)
      .field("max_distance", &AudioSource::max_distance)
      .field("echo_send", &AudioSource::echo_send)
      .field("is_playing", &AudioSource::playing_now)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop)
      .op("pause", &AudioSource::pause)
      .op("unpause", &AudioSource::unpause);
}
ENG_REGISTER(AudioSource);

void AudioEcho::on_enable() {
  // The fields are copied here, so later changes to them take effect only on the next enable. The
  // service holds a single set of settings, so the last AudioEcho enabled applies to all sources.
  if (AudioSystem* a = audio_of(*this)) a->set_echo({delay, feedback, wet, damping});
}
void AudioEcho::on_disable() {
  if (AudioSystem* a = audio_of(*this)) a->set_echo({});
}
void AudioEcho::reflect(ClassBuilder<AudioEcho>& c) {
  c.field("delay", &AudioEcho::delay)
      .field("feedback", &AudioEcho::feedback)
      .field("wet", &AudioEcho::wet)
      .field("damping", &AudioEcho::damping);
}
ENG_REGISTER(AudioEcho);

// ================================================================ backends

class AudioBackend {
 public:
  // Virtual because the service destroys its backend through this base, and that is what closes
  // the device.
  virtual ~AudioBackend() = default;
  virtual bool real() const = 0;
};

namespace {

class SilentBackend final : public AudioBackend {
 public:
  // Nothing pulls samples with this backend; voices still advance and end in pre_frame.
  bool real() const override { return false; }
};

class SdlBackend final : public AudioBackend {
 public:
  // Null plus a log line when there is no usable device.
  static std::unique_ptr<SdlBackend> open(AudioSystem& sys) {
    // SDL counts these calls, so each successful one needs exactly one SDL_QuitSubSystem: below
    // when opening the device fails, otherwise in the destructor.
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
    // A plain pointer used from SDL's audio thread, so the device has to be closed before the
    // AudioSystem's members go.
    want.userdata = &sys;
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    if (b->device_ == 0) {
      log_warning("AUDIO", "no sound device ({}); playing silently", SDL_GetError());
      // device_ is still 0 here, so the destructor of b will not quit the subsystem a second time.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    log_debug("AUDIO", "sound device open: {} Hz, {} channels", have.freq, int(have.channels));
    // SDL opens devices paused; callbacks start after this call.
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
    // len is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    static_cast<AudioSystem*>(user)->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
  }
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

// ================================================================ AudioSystem

namespace {
constexpr size_t kEchoFrames = size_t(AudioClip::kMixRate) * 3 / 2;  // the longest delay, 1.5 s
// The most frames mixed in one pass. send_bus_ is sized for it, so mix() cuts longer requests into
// chunks.
constexpr int kMixChunk = 1024;
}  // namespace

AudioSystem::AudioSystem(bool device) {
  voices_.reserve(64);
  mix_voices_.reserve(64);
  mix_next_.reserve(64);
  // The echo line and the send bus must exist before the backend opens, since the device may call
  // mix() as soon as it is running.
  echo_line_.assign(kEchoFrames * 2, 0.f);
  send_bus_.assign(size_t(kMixChunk) * 2, 0.f);
  if (device) backend_ = SdlBackend::open(*this);
  if (!backend_) backend_ = std::make_unique<SilentBackend>();
}

// The device must stop calling mix() before the voices go.
AudioSystem::~AudioSystem() { backend_.reset(); }

bool AudioSystem::has_device() const { return backend_ && backend_->real(); }

void AudioSystem::start(AudioSource& s, const AudioClipRef& c, float scale, bool one_shot) {
  Ref<AudioSource> ref(&s);
  // Only the source's main voice is replaced, so a source has at most one voice that is not a
  // one-shot; time_of relies on this.
  if (!one_shot)  // play() restarts the clip; one-shots keep going
    std::erase_if(voices_, [&](const Voice& v) { return v.source == ref && !v.one_shot; });
  Voice v;
  // A restarted clip gets a new id, so sync_mixer builds a fresh cursor instead of carrying on
  // with the old voice's.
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
  // Takes one-shots too, unlike pausing. The mixer lets go of them at the next sync_mixer.
  std::erase_if(voices_, [&](const Voice& v) { return v.source == ref; });
  const_cast<AudioSource&>(s).playing_now = false;
}

void AudioSystem::set_source_paused(const AudioSource& s, bool p) {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  // One-shots play on while their source is paused.
  for (Voice& v : voices_)
    if (v.source == ref && !v.one_shot) v.paused = p;
}

bool AudioSystem::playing(const AudioSource& s) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == ref; });
}

double AudioSystem::time_of(const AudioSource& s) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  // This is the frame clock's position, not the mixer's cursor, so it also works without a device.
  // One-shots are ignored; with no main voice the answer is 0.
  for (const Voice& v : voices_)
    if (v.source == ref && !v.one_shot) return v.position;
  return 0;
}

void AudioSystem::voices_of(const AudioSource& s, std::vector<VoiceInfo>& out) const {
  Ref<AudioSource> ref(const_cast<AudioSource*>(&s));
  // Appends to out without clearing it.
  for (const Voice& v : voices_)
    if (v.source == ref) out.push_back({v.clip, v.scale, v.one_shot, v.position});
}

void AudioSystem::refresh_flag(AudioSource* s) {
  // Looks at all remaining voices, as a source whose main clip has ended may still have one-shots.
  if (s) s->playing_now = playing(*s);
}

void AudioSystem::pre_frame(World& w) {
  if (paused_) return;
  // Unscaled time: slowing or stopping the game clock does not slow the sounds.
  double dt = w.time().unscaled_delta_time;
  uint64_t frame = w.time().frame_count;
  // A clip started in frame k has played dt by frame k + 1, so it is over at
  // the first frame at least its length after the one it started in (voices
  // started earlier in this frame, by the UI's pointer events, wait too).
  for (Voice& v : voices_) {
    AudioSource* s = v.source.get();
    if (!s || v.paused || v.started_frame == frame) continue;
    // The same pitch limits as in sync_mixer, so that this clock and the mixer's cursor move at
    // the same rate.
    v.position += dt * clamp(s->pitch, 0.f, 3.f);
    double len = v.clip->length();
    // Wraps and keeps the remainder, so no time is lost: in a 2 s clip, 1.9 + 0.3 becomes 0.2. The
    // len check avoids fmod by zero, which gives NaN.
    if (!v.one_shot && s->loop && len > 0) v.position = std::fmod(v.position, len);
  }
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    AudioSource* s = v.source.get();
    bool looping = s && !v.one_shot && s->loop;
    // The tiny margin absorbs rounding from adding up frame times, so that a 0.5 s clip at 0.1 s a
    // frame ends on the fifth step and not the sixth.
    if (!s || (!looping && v.position >= v.clip->length() - 1e-9)) {
      voices_.erase(voices_.begin() + long(i));
      // v is no longer valid after the erase, so only s is used. The flag is refreshed after it,
      // or the ended voice would still count as playing.
      if (s) refresh_flag(s);
    } else {
      ++i;
    }
  }
}

void AudioSystem::late_frame(World& w) { sync_mixer(w); }

void AudioSystem::on_scene_unload(World&) {
  // Sources of kept objects (survivors of the load) play on.
  std::erase_if(voices_, [](const Voice& v) {
    // A null source means its component is already gone.
    AudioSource* s = v.source.get();
    return !s || !s->object()->survives_scene_load();
  });
}

void AudioSystem::sync_mixer(World& w) {
  // Where the player hears from: the main camera, its right hand side for panning.
  Vec3 ear, right{1, 0, 0};
  // Without a main camera, spatial sources play unpanned at their own volume.
  bool have_ear = false;
  if (Camera* cam = Camera::main(w)) {
    ear = cam->object()->position();
    right = cam->object()->right();
    have_ear = true;
  }
  // Held to the end of the function: mix() may run at any moment, and the voice list, gains and
  // decoders must change as one.
  std::lock_guard lock(mix_mutex_);
  mix_master_ = clamp01(master_volume) * (paused_ ? 0.f : 1.f);
  mix_echo_ = echo_;
  // Keep the mixer's cursors of voices that go on; add new ones at their
  // logical position; drop the ones that ended or were stopped.
  mix_next_.clear();
  for (const Voice& v : voices_) {
    AudioSource* s = v.source.get();
    if (!s) continue;
    // A known voice is moved over with its cursor and decoder, because resetting the cursor to
    // v.position every frame would make the sound jump.
    auto it = std::find_if(mix_voices_.begin(), mix_voices_.end(), [&](const MixVoice& m) { return m.id == v.id; });
    MixVoice m = it != mix_voices_.end() ? std::move(*it) : MixVoice{};
    if (it == mix_voices_.end()) {
      m.id = v.id;
      m.clip = v.clip;
      // Seconds become frames at the clip's own rate: 1.5 s at 22050 Hz is frame 33075.
      m.cursor = v.position * v.clip->frequency;
      if (v.clip->streamed()) {
        auto st = std::make_shared<Stream>();
        // The entry stays in the list marked done, so its id is found next frame and the stream is
        // not opened again.
        if (st->open(*v.clip, size_t(m.cursor))) m.stream = std::move(st);
        else m.done = true;  // a damaged stream stays silent
      }
    }
    bool muted = s->mute || !s->is_active_and_enabled();
    float g = muted ? 0.f : clamp01(s->volume) * v.scale;
    float gl = g, gr = g;
    float blend = clamp01(s->spatial_blend);
    if (blend > 0 && have_ear) {
      Vec3 d = s->object()->position() - ear;
      float dist = d.length();
      // near stays above zero for the division, and far stays beyond near.
      float near = std::max(s->min_distance, 0.01f), far = std::max(s->max_distance, near + 0.01f);
      float att = dist <= near ? 1.f : near / dist;  // inverse distance...
      // With near 1 and far 20, a distance of 4 gives 0.25. The fade starts at 16: at 18 it halves
      // 1/18 to about 0.028, and at 20 the sound is gone, with no audible step at the edge.
      if (dist >= far) att = 0;
      else if (dist > 0.8f * far) att *= (far - dist) / (0.2f * far);  // ...fading out before the far end
      // The cosine of the angle to the listener's right: 1 is fully right, -1 fully left. A source
      // right at the ear has no direction and gets 0.
      float pan = dist > 1e-3f ? clamp(dot(d, right) / dist, -1.f, 1.f) : 0.f;
      // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and a centred sound
      // keeps both at 1.
      float pl = std::min(1.f, 1.f - pan), pr = std::min(1.f, 1.f + pan);
      // The flat share ignores distance: blend 0.5 with att 0.25 in the centre gives 0.5 + 0.125 =
      // 0.625 of g.
      gl = g * ((1 - blend) + blend * att * pl);
      gr = g * ((1 - blend) + blend * att * pr);
    }
    m.gain_l = gl;
    m.gain_r = gr;
    m.send = clamp01(s->echo_send);
    m.pitch = clamp(s->pitch, 0.f, 3.f);
    m.loop = !v.one_shot && s->loop;
    m.paused = v.paused || paused_;
    mix_next_.push_back(std::move(m));
  }
  // What remains in the old list are voices already moved from and those whose logical voice is
  // gone.
  mix_voices_.swap(mix_next_);
  mix_next_.clear();  // drops the decoders of voices that went away, here on the frame thread
}

// Adds one voice onto out and the echo send, resampling by linear interpolation. Runs with the mix
// lock held and writes only the voice's cursor, done flag and stream.
void AudioSystem::mix_voice(MixVoice& m, float* out, int frames) {
  const AudioClip& c = *m.clip;
  size_t n = c.file_frames;
  // A clip read without its samples (a run that keeps no sound) is silent.
  if (n == 0 || (!c.streamed() && c.pcm.size() < n * size_t(c.channels))) return;
  // Samples are handled on the 16-bit scale, so the gain takes in the division by 32768.
  const float gl = m.gain_l * mix_master_ / 32768.f, gr = m.gain_r * mix_master_ / 32768.f;
  // Built from the final gains, so the echo fades with distance and volume like the direct sound.
  const float sl = gl * m.send, sr = gr * m.send;
  // Clip frames per output frame: a clip at half the mix rate moves 0.5 at pitch 1, and 1 at pitch
  // 2.
  const double step = double(m.pitch) * c.frequency / AudioClip::kMixRate;
  float* send = send_bus_.data();
  for (int i = 0; i < frames; ++i) {
    if (m.cursor >= double(n)) {
      if (!m.loop) {
        m.done = true;
        return;
      }
      // The fraction is kept so a loop stays in time: with 100 frames, 100.5 becomes 0.5. A stream
      // must also seek, since ensure() refuses frames before its window.
      m.cursor = std::fmod(m.cursor, double(n));
      if (m.stream && !m.stream->seek(0)) {
        m.done = true;
        return;
      }
    }
    size_t k = size_t(m.cursor);
    float t = float(m.cursor - double(k));
    float l, r;
    if (m.stream) {
      if (!m.stream->ensure(k)) {
        // Leaves this output frame without sound from the voice; the next pass then loops or
        // finishes it through the check at the top.
        m.cursor = double(n);  // the file ended early: treat it as its end
        continue;
      }
      // Streamed frames are floats; scale them as the pcm path does.
      float a0 = m.stream->at(k, 0), a1 = m.stream->at(k + 1, 0);
      float b0 = m.stream->at(k, 1), b1 = m.stream->at(k + 1, 1);
      l = (a0 + (a1 - a0) * t) * 32768.f;
      r = (b0 + (b1 - b0) * t) * 32768.f;
    } else {
      // The last frame blends into frame 0 when looping, which keeps the seam smooth, and into
      // itself otherwise.
      size_t k1 = k + 1 < n ? k + 1 : (m.loop ? 0 : k);
      const int16_t* p = c.pcm.data();
      int ch = c.channels;
      float a0 = p[k * size_t(ch)], a1 = p[k1 * size_t(ch)];
      l = a0 + (a1 - a0) * t;
      if (ch == 2) {
        float b0 = p[k * 2 + 1], b1 = p[k1 * 2 + 1];
        r = b0 + (b1 - b0) * t;
      } else {
        r = l;
      }
    }
    out[2 * i] += gl * l;
    out[2 * i + 1] += gr * r;
    if (m.send > 0) {
      send[2 * i] += sl * l;
      send[2 * i + 1] += sr * r;
    }
    m.cursor += step;
  }
}

void AudioSystem::run_echo(float* out, int frames) {
  const EchoSettings& e = mix_echo_;
  // Clamped to the line's length of 1.5 s, so the index below stays in range.
  size_t delay = size_t(std::clamp(e.delay, 0.f, 1.5f) * AudioClip::kMixRate);
  if (delay == 0 || e.wet <= 0) return;
  // Feedback stops at 0.9 so that repeats always die away. Damping 0 makes keep 1, which leaves
  // the delayed sound unfiltered.
  const float fb = std::clamp(e.feedback, 0.f, 0.9f), keep = 1 - std::clamp(e.damping, 0.f, 1.f);
  float* line = echo_line_.data();
  for (int i = 0; i < frames; ++i) {
    // Adding kEchoFrames first keeps the unsigned subtraction from wrapping. At the longest delay
    // read equals echo_pos_, so the old frame must be taken before the new one is written over it.
    size_t read = (echo_pos_ + kEchoFrames - delay) % kEchoFrames;
    float yl = line[2 * read], yr = line[2 * read + 1];
    // A one-pole low-pass filter: with keep 0.5, a steady input of 1 gives 0.5, then 0.75.
    echo_lp_l_ += (yl - echo_lp_l_) * keep;
    echo_lp_r_ += (yr - echo_lp_r_) * keep;
    // The filtered sound is fed back, so each repeat is duller as well as quieter.
    line[2 * echo_pos_] = send_bus_[2 * size_t(i)] + echo_lp_l_ * fb;
    line[2 * echo_pos_ + 1] = send_bus_[2 * size_t(i) + 1] + echo_lp_r_ * fb;
    out[2 * i] += echo_lp_l_ * e.wet;
    out[2 * i + 1] += echo_lp_r_ * e.wet;
    echo_pos_ = (echo_pos_ + 1) % kEchoFrames;
  }
}

// Fills out with interleaved stereo. The backend calls it from the audio thread, where it waits
// while sync_mixer holds the lock.
void AudioSystem::mix(float* out, int frames) {
  std::fill(out, out + size_t(frames) * 2, 0.f);
  std::lock_guard lock(mix_mutex_);
  // 2500 frames are mixed as 1024, 1024 and 452. The send bus is cleared for each chunk, or the
  // previous chunk's sound would enter the echo again.
  for (int done = 0; done < frames; done += kMixChunk) {
    int n = std::min(kMixChunk, frames - done);
    float* o = out + size_t(done) * 2;
    std::fill(send_bus_.begin(), send_bus_.begin() + size_t(n) * 2, 0.f);
    for (MixVoice& m : mix_voices_) {
      if (m.done || m.paused || (m.gain_l <= 0 && m.gain_r <= 0) || !m.clip) continue;
      mix_voice(m, o, n);
    }
    // Runs even when no voice is sounding, so the echo's tail can ring out.
    run_echo(o, n);
  }
  // Limits the sum only after all voices and the echo are in, as loud voices together can pass 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = clamp(out[i], -1.f, 1.f);
}

static ServiceInstaller audio_installer{"audio", 50, [](World& w, const ServiceOptions& o) {
  // A headless world gets the service too, only without a device, so is_playing() and time() work
  // there as well.
  w.add_system(std::make_unique<AudioSystem>(!o.headless));
}};

}  // namespace eng
