// texture.cpp - loading pictures with stb_image and sharing them by path.
#include "platform/render/texture.h"

#include <stb_image.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Pictures come in from disk or memory, are decoded to four bytes per pixel and end in set_pixels,
// which bumps the version the renderer compares. load() keeps weak references by normalised path,
// so a picture is shared while someone holds it and decoded again once nobody does. A texture that
// dies with a GPU name puts it on a locked list, and take_released_textures later hands one
// renderer its own names from there.
std::unordered_map<std::string, std::weak_ptr<Texture>>& cache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> c;
  return c;
}

// The owner goes with the id because two renderers can use the same number for different textures.
struct Released {
  uint32_t owner, id;
};
// Textures can be released from any thread that drops the last reference
// (a download callback's picture, for instance), so the list is locked.
std::mutex& released_mutex() {
  static std::mutex m;
  return m;
}
std::vector<Released>& released() {
  static std::vector<Released> r;
  return r;
}

// Decoded pixels or an empty texture with the reason in `why`.
std::shared_ptr<Texture> decode(const stbi_uc* bytes, int size, std::string label,
                                std::string& why) {
  // n receives the channel count of the file and is not needed further; the 4 makes stb_image
  // expand the pixels to RGBA, the layout from_pixels copies.
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(bytes, size, &w, &h, &n, 4);
  if (!px) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
    return nullptr;
  }
  auto t = Texture::from_pixels(w, h, px, std::move(label));
  stbi_image_free(px);
  return t;
}

}  // namespace

Texture::~Texture() {
  if (gpu_id == 0) return;
  std::lock_guard lock(released_mutex());
  released().push_back({gpu_owner, gpu_id});
}

void take_released_textures(uint32_t owner, std::vector<uint32_t>& out) {
  std::lock_guard lock(released_mutex());
  auto& r = released();
  // Order does not matter, so the last entry fills a hole and i stays put to test it too. With
  // owner 1 and {1,7} {2,8} {1,9}, 7 goes out, then 9, and {2,8} remains.
  for (size_t i = 0; i < r.size();) {
    if (r[i].owner == owner) {
      out.push_back(r[i].id);
      r[i] = r.back();
      r.pop_back();
    } else {
      ++i;
    }
  }
}

std::shared_ptr<Texture> Texture::from_pixels(int w, int h, const uint8_t* rgba, std::string label) {
  auto t = std::make_shared<Texture>();
  t->name_ = std::move(label);
  t->set_pixels(w, h, rgba);
  return t;
}

void Texture::set_pixels(int w, int h, const uint8_t* rgba) {
  if (w <= 0 || h <= 0 || !rgba) {
    width_ = height_ = 0;
    pixels_.clear();
  } else {
    width_ = w;
    height_ = h;
    // Widened before multiplying, since w * h * 4 can overflow an int.
    pixels_.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
  }
  ++version_;
}

std::shared_ptr<Texture> Texture::from_memory(const void* bytes, size_t size, std::string label) {
  std::string why;
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
    log_warning("RENDER", "picture {} is empty or too large", label);
    return nullptr;
  }
  auto t = decode(static_cast<const stbi_uc*>(bytes), int(size), label, why);
  if (!t) log_warning("RENDER", "picture {} cannot be decoded: {}", label, why);
  return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& data_dir, std::string_view name) {
  fs::path p(name);
  if (!p.is_absolute()) p = fs::path(data_dir) / "textures" / p;
  // Normalising first lets "a/../grass.png" and "grass.png" share one entry.
  std::string key = p.lexically_normal().string();
  auto& c = cache();
  if (auto it = c.find(key); it != c.end())
    if (auto live = it->second.lock()) return live;
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(key.c_str(), &w, &h, &n, 4);
  if (!px) {
    const char* why = stbi_failure_reason();
    std::error_code ec;
    log_error("RENDER", "cannot load texture {}: {}", key,
              !fs::exists(key, ec) ? "no such file" : (why ? why : "unreadable"));
    return nullptr;
  }
  // The texture keeps the name as it was given, not the full path, so write_field puts back what
  // the data file said.
  auto t = from_pixels(w, h, px, std::string(name));
  stbi_image_free(px);
  c[key] = t;
  return t;
}

bool read_field(const Json& j, TextureRef& v, LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return true;
  }
  if (!j.is_string()) {
    c.error("expected a texture file name (under textures/) or null");
    return false;
  }
  const std::string& name = j.get_ref<const std::string&>();
  v = name.empty() ? nullptr : Texture::load(c.data_dir(), name);
  return true;  // a missing picture is logged and drawn as plain colour
}

void write_field(Json& out, const TextureRef& v) {
  out = v ? Json(v->name()) : Json(nullptr);
}

}  // namespace eng
