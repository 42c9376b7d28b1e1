// http_fixture_server.h - a local HTTP server on 127.0.0.1 that serves test
// fixtures (cpp-httplib). Used by the HTTP tests and, as the program
// sniper_fixture_server, by scenario runs and by hand.
//
//   /text                 "hello,world" (text/plain)
//   /slow?ms=N            waits N ms (at most 10000), then "slow"
//   /status/CODE          replies with that status and a short body
//   /big?bytes=N          N bytes of 'x' (at most 64 MB)
//   /picture.jpg?size=N   an N x N noise JPEG (default 1024: a bit over 1 MB)
//   /picture.png?w=W&h=H  a small PNG with a known corner colour
//   /garbage.jpg          random bytes labelled as a JPEG
//   /binary               bytes that are not text
//   /redirect/N           N redirects, then /text
//   /files/PATH           files under the served folder (if any)
// garbage_port() is a plain TCP port that answers anything with bytes that
// are not HTTP and closes.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fixtures {

inline void append_bytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::string*>(ctx);
  out->append(static_cast<const char*>(data), size_t(size));
}

// An n x n picture of coloured noise (noise keeps a JPEG large).
inline std::string noise_jpeg(int n, uint32_t seed = 7) {
  std::vector<unsigned char> px(size_t(n) * size_t(n) * 3);
  std::mt19937 rng(seed);
  for (auto& p : px) p = static_cast<unsigned char>(rng() & 0xff);
  std::string out;
  stbi_write_jpg_to_func(append_bytes, &out, n, n, 3, px.data(), 95);
  return out;
}

// A w x h picture: red top-left pixel, everything else blue.
inline std::string marked_png(int w, int h) {
  std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = 0, px[i + 1] = 0, px[i + 2] = 255, px[i + 3] = 255;
  }
  px[0] = 255, px[2] = 0;
  std::string out;
  stbi_write_png_to_func(append_bytes, &out, w, h, 4, px.data(), w * 4);
  return out;
}

class FixtureServer {
 public:
  explicit FixtureServer(std::string folder = {}) : folder_(std::move(folder)) { routes(); }
  ~FixtureServer() { stop(); }

  // Listens on 127.0.0.1 (port 0: any free port). False when it cannot.
  bool start(int port = 0) {
    port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1)
                 : server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    start_garbage();
    return true;
  }
  void stop() {
    if (thread_.joinable()) {
      stopping_ = true;  // slow replies give up
      server_.stop();
      thread_.join();
    }
    if (garbage_thread_.joinable()) {
      garbage_stop_ = true;
      ::shutdown(garbage_fd_, SHUT_RDWR);
      ::close(garbage_fd_);
      garbage_thread_.join();
    }
  }
  // Blocks until stop() from another thread (for the standalone program).
  void wait() {
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  int garbage_port() const { return garbage_port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void routes() {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello,world", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      int ms = req.has_param("ms") ? std::min(std::stoi(req.get_param_value("ms")), 10000) : 1000;
      for (int waited = 0; waited < ms && !stopping(); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("slow", "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
      size_t n = req.has_param("bytes") ? std::stoul(req.get_param_value("bytes")) : 1u << 20;
      res.set_content(std::string(std::min<size_t>(n, 64u << 20), 'x'), "text/plain");
    });
    server_.Get("/picture.jpg", [](const httplib::Request& req, httplib::Response& res) {
      int n = req.has_param("size") ? std::stoi(req.get_param_value("size")) : 1024;
      res.set_content(noise_jpeg(std::clamp(n, 1, 4096)), "image/jpeg");
    });
    server_.Get("/picture.png", [](const httplib::Request& req, httplib::Response& res) {
      int w = req.has_param("w") ? std::stoi(req.get_param_value("w")) : 8;
      int h = req.has_param("h") ? std::stoi(req.get_param_value("h")) : 8;
      res.set_content(marked_png(std::clamp(w, 1, 4096), std::clamp(h, 1, 4096)), "image/png");
    });
    server_.Get("/garbage.jpg", [](const httplib::Request&, httplib::Response& res) {
      std::string junk(4096, '\0');
      std::mt19937 rng(3);
      for (char& c : junk) c = char(rng() & 0xff);
      res.set_content(junk, "image/jpeg");
    });
    // What a captive portal (a hotel's login page) answers for any address.
    server_.Get("/portal", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<!DOCTYPE html><html><body><form>Log in, then go on, to continue</form></body></html>",
                      "text/html; charset=utf-8");
    });
    server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "text/plain");
    });
    server_.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.matches[1]);
      res.set_redirect(n <= 1 ? "/text" : "/redirect/" + std::to_string(n - 1));
    });
    if (!folder_.empty()) server_.set_mount_point("/files", folder_);
  }

  bool stopping() const { return stopping_; }

  void start_garbage() {
    garbage_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (garbage_fd_ < 0 || ::bind(garbage_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(garbage_fd_, 8) != 0 || ::getsockname(garbage_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    garbage_port_ = ntohs(a.sin_port);
    garbage_thread_ = std::thread([this] {
      while (!garbage_stop_) {
        int c = ::accept(garbage_fd_, nullptr, nullptr);
        if (c < 0) break;
        char buf[1024];
        (void)::recv(c, buf, sizeof buf, 0);
        const char junk[] = "\x01\x02 this is not HTTP at all \xff\xfe\r\n\r\n";
        (void)::send(c, junk, sizeof junk - 1, MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }

  std::string folder_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  int garbage_fd_ = -1;
  int garbage_port_ = -1;
  std::atomic<bool> garbage_stop_{false};
  std::atomic<bool> stopping_{false};
  std::thread garbage_thread_;
};

}  // namespace fixtures
