// Decoding pictures: the packaged files, pictures as a server sends them, and
// damaged or oversized data, which is refused with a line and never decoded.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include "http_fixture_server.h"
#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

// px must hold w * h * comp bytes with no padding between rows, since the last argument gives the
// row length as w * comp. The writer hands its output to append_bytes, which is given out as its
// target.
std::string png_of(int w, int h, int comp, const std::vector<unsigned char>& px) {
  std::string out;
  stbi_write_png_to_func(fixtures::append_bytes, &out, w, h, comp, px.data(), w * comp);
  return out;
}
// Takes three bytes per pixel. Quality 95 keeps the losses small enough for the colour checks
// below.
std::string jpeg_of(int w, int h, const std::vector<unsigned char>& rgb) {
  std::string out;
  stbi_write_jpg_to_func(fixtures::append_bytes, &out, w, h, 3, rgb.data(), 95);
  return out;
}

// The checksum PNG uses, worked out bit by bit without a table: start with all ones, shift right,
// invert at the end.
uint32_t crc32_of(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
// PNG stores its numbers with the high byte first: 100000 becomes 00 01 86 A0.
std::string be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// A PNG whose header (with a correct checksum) claims w x h pixels; no pixel data follows.
std::string png_header_claiming(uint32_t w, uint32_t h) {
  // The length 5 has to be given because the literal contains zero bytes, at which the string
  // would otherwise end.
  std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  // 13 is the size of the header data: 4 + 4 + 5. The checksum covers the chunk name and the data
  // but not the length, which is why ihdr begins with the name.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32_of(ihdr));
}

}  // namespace

TEST(PictureDecode, EveryPackagedPictureDecodes) {
  namespace fs = std::filesystem;
  int n = 0;
  for (const char* dir : {"sprites", "textures"})
    for (const auto& e : fs::directory_iterator(fs::path(SNIPER_TEST_DIR) / ".." / "data" / dir)) {
      std::string bytes;
      ASSERT_TRUE(eng::content::read(e.path().string(), bytes));
      eng::PictureRef p = eng::decode_picture(bytes.data(), bytes.size(), e.path().string());
      ASSERT_NE(p, nullptr) << e.path();
      EXPECT_EQ(p->rgba.size(), size_t(p->width) * size_t(p->height) * 4);
      ++n;
    }
  // Without this, empty directories would let the test pass with nothing decoded.
  EXPECT_GT(n, 10);
}

TEST(PictureDecode, PixelsArriveAsRgbaRowsFromTheTop) {
  // 2 x 2 grey + alpha PNG: grey spreads to RGB, alpha is kept.
  std::string grey = png_of(2, 2, 2, {10, 255, 20, 128, 30, 0, 40, 64});
  eng::PictureRef ga = eng::decode_picture(grey.data(), grey.size(), "ga");
  ASSERT_NE(ga, nullptr);
  EXPECT_EQ(ga->rgba, (std::vector<uint8_t>{10, 10, 10, 255, 20, 20, 20, 128, 30, 30, 30, 0, 40, 40, 40, 64}));
  // RGB PNG: opaque alpha added.
  std::string rgb = png_of(1, 2, 3, {1, 2, 3, 4, 5, 6});
  eng::PictureRef p = eng::decode_picture(rgb.data(), rgb.size(), "rgb");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rgba, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
  // A JPEG: top half red, bottom half blue (lossy, so near).
  std::vector<unsigned char> px(16 * 16 * 3);
  // The first 128 pixels are the upper 8 rows of 16. They get the red byte, the rest the blue one.
  for (int i = 0; i < 16 * 16; ++i) px[size_t(i) * 3 + (i < 128 ? 0 : 2)] = 255;
  std::string jpg = jpeg_of(16, 16, px);
  // The limit equals 16 * 16, so a picture of exactly the permitted size must still be accepted.
  eng::PictureRef j = eng::decode_picture(jpg.data(), jpg.size(), "jpg", 256);
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->width, 16);
  EXPECT_GT(j->rgba[0], 200);
  EXPECT_LT(j->rgba[2], 60);
  // The blue byte of the first pixel in the last row. Were the rows upside down, it would be red
  // here.
  EXPECT_GT(j->rgba[15 * 16 * 4 + 2], 200);
  EXPECT_EQ(j->rgba[3], 255);
}

TEST(PictureDecode, BadOrOversizedDataIsRefusedWithALine) {
  std::vector<unsigned char> px(64 * 40 * 3, 90);
  std::string jpg = jpeg_of(64, 40, px), png = png_of(64, 40, 3, px);
  std::string noise(4096, '\0');
  // Scrambled from the index, so the bytes are the same on each run.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  struct Case {
    const char* what;
    std::string bytes;
    size_t max_pixels;
    const char* mentions;
  };
  // A limit of 64 * 39 = 2496 is one row short of the 2560 pixels in the sample pictures. 8000 x
  // 8000 is 64 million, above 1 << 24, which is about 16.8 million.
  const Case cases[] = {
      {"empty", "", 1u << 24, "no picture data"},
      {"noise", noise, 1u << 24, "neither PNG nor JPEG"},
      {"noise after a JPEG marker", "\xFF\xD8\xFF" + noise, 1u << 24, "could not be decoded"},
      {"truncated PNG", png.substr(0, png.size() / 2), 1u << 24, "could not be decoded"},
      {"truncated JPEG", jpg.substr(0, jpg.size() / 2), 1u << 24, "could not be decoded"},
      {"PNG header of 100000 x 100000", png_header_claiming(100000, 100000), 1u << 30, "could not be decoded"},
      {"PNG header of 8000 x 8000", png_header_claiming(8000, 8000), 1u << 24, "8000 x 8000 pixels is too large"},
      {"JPEG over the pixel limit", jpg, 64 * 39, "64 x 40 pixels is too large"},
      {"PNG over the pixel limit", png, 64 * 39, "64 x 40 pixels is too large"},
      {"33 MB", "\x89PNG" + std::string(33u << 20, 'x'), 1u << 24, "too large for a picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::logging::clear_capture();
    EXPECT_EQ(eng::decode_picture(c.bytes.data(), c.bytes.size(), "pic", c.max_pixels), nullptr);
    // Exactly one line per refusal. It is an ASSERT because the next check reads the first entry.
    ASSERT_EQ(eng::logging::captured().size(), 1u);
    EXPECT_NE(eng::logging::captured()[0].text.find(c.mentions), std::string::npos)
        << eng::logging::captured()[0].text;
  }
  // The same pictures within their limits decode.
  EXPECT_NE(eng::decode_picture(jpg.data(), jpg.size(), "jpg", 64 * 40), nullptr);
  EXPECT_NE(eng::decode_picture(png.data(), png.size(), "png", 64 * 40), nullptr);
}
