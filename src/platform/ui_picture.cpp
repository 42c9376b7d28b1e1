// ui_picture.cpp - decoding pictures (libpng, libjpeg-turbo) and the
// picture-file cache.
//
// Pictures also come from the network (cross-promotion icons, interstitial
// pictures), decoded on the network thread, so they go through the system's
// maintained decoders, which get security updates with the system, and
// every size is checked before any pixel is decoded.
#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstring>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace eng {

namespace {

// Larger files are not pictures the game shows; refused before decoding.
constexpr size_t kMaxPictureBytes = 32u << 20;
// Each side, whatever max_pixels allows (keeps row sizes small and exact).
constexpr uint32_t kMaxSide = 16384;

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string error;
};

bool size_ok(uint32_t w, uint32_t h, size_t max_pixels, Decoded& out) {
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || size_t(w) * size_t(h) > max_pixels) {
    out.error = fmt::format("picture of {} x {} pixels is too large", w, h);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- PNG

// What the libpng callbacks reach. Everything that changes after setjmp
// lives here, outside the function that calls setjmp, so nothing of it is
// left indeterminate by a longjmp.
struct PngRead {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  size_t max_pixels;
  bool pixels;  // false: the header only (the size)
  std::vector<png_bytep> rows;
  Decoded* out;
  char message[160] = {};
};

void png_read_bytes(png_structp png, png_bytep dst, size_t n) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (n > r->size - r->at) png_error(png, "the file ends early");
  std::memcpy(dst, r->data + r->at, n);
  r->at += n;
}
void png_fail(png_structp png, png_const_charp msg) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", msg ? msg : "bad PNG data");
  png_longjmp(png, 1);
}
void png_ignore(png_structp, png_const_charp) {}

bool png_run(png_structp png, png_infop info, PngRead* r) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, r, png_read_bytes);
  // Refused while reading the header, before anything large is allocated.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!size_ok(w, h, r->max_pixels, *r->out)) return false;
  if (!r->pixels) {
    r->out->width = int(w);
    r->out->height = int(h);
    return true;
  }
  // Any layout to 8-bit RGBA, as the packaged sprites expect (no gamma change).
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected pixel layout");
  r->out->rgba.resize(size_t(w) * h * 4);
  r->rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) r->rows[y] = r->out->rgba.data() + size_t(y) * w * 4;
  png_read_image(png, r->rows.data());
  r->out->width = int(w);
  r->out->height = int(h);
  return true;
}

bool decode_png(const uint8_t* data, size_t size, size_t max_pixels, bool pixels, Decoded& out) {
  // The header chunk comes first in every PNG: its size is checked before
  // libpng sees the file.
  auto be32 = [&](size_t at) {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
  };
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 && !size_ok(be32(16), be32(20), max_pixels, out))
    return false;
  PngRead r{data, size, 0, max_pixels, pixels, {}, &out};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, png_fail, png_ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info && png_run(png, info, &r);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok && out.error.empty()) out.error = r.message[0] ? r.message : "bad PNG data";
  return ok;
}

// ---------------------------------------------------------------- JPEG

bool decode_jpeg(const uint8_t* data, size_t size, size_t max_pixels, bool pixels, Decoded& out) {
  tjhandle tj = tjInitDecompress();
  if (!tj) {
    out.error = "no JPEG decoder";
    return false;
  }
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  bool ok = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsamp,
                                &colorspace) == 0;
  if (!ok)
    out.error = tjGetErrorStr2(tj);
  else if (w <= 0 || h <= 0 || !size_ok(uint32_t(w), uint32_t(h), max_pixels, out))
    ok = false;
  if (ok && !pixels) {
    out.width = w;
    out.height = h;
  } else if (ok) {
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    // A damaged picture is refused rather than shown half grey; a
    // progressive file with endless scans is cut short.
    if (tjDecompress2(tj, data, static_cast<unsigned long>(size), out.rgba.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
      out.error = tjGetErrorStr2(tj);
      ok = false;
    } else {
      out.width = w;
      out.height = h;
    }
  }
  tjDestroy(tj);
  return ok;
}

}  // namespace

namespace {

PictureRef decode(const void* bytes, size_t size, std::string source, size_t max_pixels, bool pixels) {
  if (!bytes || size == 0) {
    log_warning("UI", "{}: no picture data", source);
    return nullptr;
  }
  if (size > kMaxPictureBytes) {
    log_warning("UI", "{}: {} bytes is too large for a picture", source, size);
    return nullptr;
  }
  auto* data = static_cast<const uint8_t*>(bytes);
  Decoded d;
  bool ok = false;
  if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) {
    ok = decode_png(data, size, max_pixels, pixels, d);
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    ok = decode_jpeg(data, size, max_pixels, pixels, d);
  } else {
    log_warning("UI", "{}: not a picture (neither PNG nor JPEG)", source);
    return nullptr;
  }
  if (!ok) {
    log_warning("UI", "{}: picture could not be decoded ({})", source, d.error);
    return nullptr;
  }
  auto pic = std::make_shared<Picture>();
  pic->width = d.width;
  pic->height = d.height;
  pic->rgba = std::move(d.rgba);
  pic->source = std::move(source);
  return pic;
}

}  // namespace

PictureRef decode_picture(const void* bytes, size_t size, std::string source, size_t max_pixels) {
  return decode(bytes, size, std::move(source), max_pixels, true);
}

PictureRef decode_asset_picture(const void* bytes, size_t size, std::string source) {
  return decode(bytes, size, std::move(source), 4096u * 4096u, assets::keep().pixels);
}

PictureRef load_picture(World& w, const std::string& dir, const std::string& name) {
  // Keyed by full path; misses are kept too so a missing file warns once.
  static std::unordered_map<std::string, PictureRef> cache;
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    log_warning("UI", "bad picture name \"{}\"", name);
    return nullptr;
  }
  std::string base = content::path(w.config().data_dir, dir);
  std::string key = content::path(base, name);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  PictureRef pic;
  bool found = false;
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    std::string p = key + ext;
    if (!content::exists(p)) continue;
    found = true;
    std::string bytes;
    if (content::read(p, bytes))
      pic = decode_asset_picture(bytes.data(), bytes.size(), p);
    else
      log_warning("UI", "{}: cannot be read", p);
    break;
  }
  if (!found) log_warning("UI", "no picture \"{}\" in {}", name, base);
  cache[key] = pic;
  return pic;
}

}  // namespace eng
