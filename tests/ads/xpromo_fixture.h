// A cross-promotion website on disk, served by the local fixture server
// (tools/http_fixture_server.h mounts it under /files/):
//   <own id>/compaign.html   16 games and 5 interstitial slots
//   <own id>/ads.jpg         the 4 x 4 icon sheet, icon k a solid colour
//   inst/1.jpg .. inst/5.jpg interstitial pictures, 64 x 40, solid colours
//   more/ng_1.html .. 3      a more-games link each
//   bad/ng_1.html .. 3       answers that are not web links
//   plain/ng_1.html .. 3     plain http links (refused: only https is opened)
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http_fixture_server.h"

namespace adstest {

// The colour of icon k (1..16) on the sheet: distinct, far apart.
inline void icon_colour(int k, unsigned char out[3]) {
  out[0] = static_cast<unsigned char>((k * 53) % 256);
  out[1] = static_cast<unsigned char>((k * 97 + 40) % 256);
  out[2] = static_cast<unsigned char>((k * 151 + 80) % 256);
}

// Identifier of promoted game k and of interstitial slot s.
inline std::string game_id(int k) { return "com.northgate.game" + std::to_string(k); }
inline std::string slot_id(int s) { return "com.northgate.slot" + std::to_string(s); }

// The feed: 16 pairs, then five slot identifiers (the last one is slot 1),
// with the spaces, line feeds and stray capitals a hand-edited page has.
inline std::string feed_text() {
  std::string body;
  for (int k = 1; k <= 16; ++k) body += " " + game_id(k) + "\n,Game " + std::to_string(k) + ",";
  for (int s = 5; s >= 1; --s) body += "X" + slot_id(s) + (s > 1 ? ",\n" : "\n");
  return body;
}

inline void write_jpeg(const std::filesystem::path& p, int w, int h,
                       const std::vector<unsigned char>& rgb) {
  std::string out;
  stbi_write_jpg_to_func(fixtures::append_bytes, &out, w, h, 3, rgb.data(), 95);
  std::ofstream(p, std::ios::binary) << out;
}

struct XpromoSite {
  std::filesystem::path dir;
  explicit XpromoSite(const std::string& own_id) {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("sniper_xpromo_" + std::to_string(::getpid()));
    fs::create_directories(dir / own_id);
    fs::create_directories(dir / "inst");
    fs::create_directories(dir / "more");
    fs::create_directories(dir / "bad");
    fs::create_directories(dir / "plain");
    std::ofstream(dir / own_id / "compaign.html") << feed_text();
    std::vector<unsigned char> sheet(512 * 512 * 3);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) icon_colour((y / 128) * 4 + x / 128 + 1, &sheet[size_t(y * 512 + x) * 3]);
    write_jpeg(dir / own_id / "ads.jpg", 512, 512, sheet);
    for (int r = 1; r <= 5; ++r) {
      std::vector<unsigned char> pic(64 * 40 * 3, static_cast<unsigned char>(r * 40));
      write_jpeg(dir / "inst" / (std::to_string(r) + ".jpg"), 64, 40, pic);
    }
    for (int n = 1; n <= 3; ++n)
      std::ofstream(dir / "more" / ("ng_" + std::to_string(n) + ".html"))
          << "https://more.northgate.example/list" << n << "\n";
    for (int n = 1; n <= 3; ++n)
      std::ofstream(dir / "bad" / ("ng_" + std::to_string(n) + ".html")) << "intent://steal this";
    for (int n = 1; n <= 3; ++n)
      std::ofstream(dir / "plain" / ("ng_" + std::to_string(n) + ".html"))
          << "http://more.northgate.example/list" << n;
  }
  ~XpromoSite() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace adstest
