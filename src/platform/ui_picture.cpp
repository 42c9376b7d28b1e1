// ui_picture.cpp - decoding pictures (stb_image) and the picture-file cache.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/log.h"
#include "platform/ui.h"

// Private copy of the decoder: static functions, so it cannot clash with
// another file of the program that also builds stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

PictureRef decode_picture(const void* bytes, size_t size, std::string source, size_t max_pixels) {
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
    log_warning("UI", "{}: no picture data", source);
    return nullptr;
  }
  auto* data = static_cast<const stbi_uc*>(bytes);
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) {
    log_warning("UI", "{}: not a picture ({})", source, stbi_failure_reason());
    return nullptr;
  }
  if (w <= 0 || h <= 0 || size_t(w) * size_t(h) > max_pixels) {
    log_warning("UI", "{}: picture of {} x {} pixels is too large", source, w, h);
    return nullptr;
  }
  stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
  if (!px) {
    log_warning("UI", "{}: picture could not be decoded ({})", source, stbi_failure_reason());
    return nullptr;
  }
  auto pic = std::make_shared<Picture>();
  pic->width = w;
  pic->height = h;
  pic->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  pic->source = std::move(source);
  stbi_image_free(px);
  return pic;
}

PictureRef load_picture(World& w, const std::string& dir, const std::string& name) {
  // Keyed by full path; misses are kept too so a missing file warns once.
  static std::unordered_map<std::string, PictureRef> cache;
  namespace fs = std::filesystem;
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log_warning("UI", "bad picture name \"{}\"", name);
    return nullptr;
  }
  fs::path base = fs::path(w.config().data_dir) / dir;
  std::string key = (base / name).string();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  PictureRef pic;
  bool found = false;
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    fs::path p = base / (name + ext);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) continue;
    found = true;
    std::ifstream in(p, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pic = decode_picture(bytes.data(), bytes.size(), p.string());
    break;
  }
  if (!found) log_warning("UI", "no picture \"{}\" in {}", name, base.string());
  cache[key] = pic;
  return pic;
}

}  // namespace eng
