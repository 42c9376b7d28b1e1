// texture.h - pictures used by materials, the sky and the UI.
//
// A Texture holds RGBA8 pixels on the CPU; the renderer uploads them to the
// GPU the first time they are drawn and again whenever `version()` changes.
// Textures named in data files live in data/textures/ and are loaded once per
// process (shared by every material that names them). A missing or corrupt
// file logs one "RENDER:" line and yields an empty reference, which draws as
// plain colour.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect.h"

namespace eng {

enum class TextureWrap : uint8_t { repeat, clamp };
enum class TextureFilter : uint8_t { linear, nearest };

class Texture {
 public:
  ~Texture();

  // A texture from data/textures/NAME (or an absolute path), cached by path.
  static std::shared_ptr<Texture> load(const std::string& data_dir, std::string_view name);
  // Decodes an encoded image (PNG, JPEG, ...) held in memory, e.g. a download.
  static std::shared_ptr<Texture> from_memory(const void* bytes, size_t size, std::string label);
  // A texture from raw RGBA8 pixels, rows top first (w * h * 4 bytes).
  static std::shared_ptr<Texture> from_pixels(int w, int h, const uint8_t* rgba,
                                              std::string label = "pixels");

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Replaces the pixels (same rules as from_pixels); the GPU copy follows.
  void set_pixels(int w, int h, const uint8_t* rgba);
  uint32_t version() const { return version_; }

  TextureWrap wrap = TextureWrap::repeat;
  TextureFilter filter = TextureFilter::linear;

  // --- renderer bookkeeping: the GPU copy and which renderer made it
  mutable uint32_t gpu_id = 0;
  mutable uint32_t gpu_owner = 0;
  mutable uint32_t gpu_version = 0;

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint32_t version_ = 1;
};
using TextureRef = std::shared_ptr<Texture>;

// GPU names of textures destroyed since the renderer last looked; the renderer
// of `owner` frees them (textures may die without a current GL context).
void take_released_textures(uint32_t owner, std::vector<uint32_t>& out);

// A texture field: its file name under data/textures ("grass.png"), or null.
bool read_field(const Json& j, TextureRef& v, LoadContext& c);
void write_field(Json& out, const TextureRef& v);

}  // namespace eng
