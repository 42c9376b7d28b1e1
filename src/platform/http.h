// http.h - web requests for text and pictures, opening links, sharing.
//
// Requests run in the background (libcurl's multi interface on one network
// thread, which also decodes pictures); their results are handed over at the
// start of a frame (the Http system's pre_frame), so game code only ever sees
// a request finish on the frame loop's thread and nothing is locked in game
// code. Starting a request or collecting results never waits on the network.
//
// Every request has a time-out, a maximum body size and a limit on
// redirects; only http and https are spoken (redirects included) and TLS
// certificates are verified. A failure is a status plus a plain-English
// error text ("HTTP 500", "timed out after 2 s", ...), never an exception.
//
//   auto* web = world().system<eng::Http>();
//   feed = web->get_text(url, [this](const eng::HttpRequest& r) {
//     if (r.ok()) parse(r.text()); else eng::log_debug(r.error());
//   }, {}, this);   // `this`: the callback is skipped once the behaviour is gone
// or, in a timed sequence:
//   auto req = web->get_picture(url);
//   while (!req->is_done()) co_await eng::next_frame();
//
// Links: open_url() opens only http and https links (anything else is
// refused with a log line) through SDL_OpenURL: the phone's browser, or the
// desktop's (xdg-open, the URL one argument, no shell); headless it only logs.
// share() opens the phone's share sheet (a small call into the activity); on
// a desktop the text goes to the clipboard and the log.
//
// https is verified against the certificate authorities of Debian's
// ca-certificates, built into the program (ca_bundle()), on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/handle.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace eng {

// The certificate authorities https trusts (PEM, Debian's ca-certificates
// bundle as it was at build time).
std::string_view ca_bundle();

struct HttpOptions {
  // The whole request from when it is sent, connection included. A request
  // waits for one of the network's few connections first; that wait counts
  // against queue_seconds instead, so a burst of requests does not time out
  // answers that were never asked for.
  float timeout_seconds = 10;
  float connect_timeout_seconds = 10;
  float queue_seconds = 10;
  size_t max_body_bytes = 8u << 20;    // larger bodies fail with too_large
  int max_redirects = 5;
  bool verify_tls = true;              // keep on outside local tests
  size_t max_picture_pixels = 4096u * 4096u;
  // Media types a text reply may have ("text/plain"; parameters such as
  // "; charset=utf-8" are ignored), or empty for any. A reply of another
  // type fails with bad_data (a captive portal's HTML login page answering
  // for a JSON file). Pictures always need an image type (or none, or
  // application/octet-stream) whatever this says.
  std::vector<std::string> content_types;
};

enum class HttpStatus : uint8_t {
  pending,
  ok,
  cancelled,      // stopped by the caller
  refused,        // not an http(s) URL, or no network
  network_error,  // could not connect, TLS failure, a reply that is not HTTP...
  timeout,
  http_error,     // the server answered with a status of 400 or more
  too_large,      // the body passed max_body_bytes
  bad_data,       // a picture that does not decode, text that is not text
};
const char* http_status_name(HttpStatus s);

class Http;
namespace detail {
struct HttpJob;
struct HttpDone;
}  // namespace detail

// One request, shared by the caller and the service. Read it on the frame
// loop's thread only.
class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  bool is_done() const { return status_ != HttpStatus::pending; }
  HttpStatus status() const { return status_; }
  bool ok() const { return status_ == HttpStatus::ok; }
  bool is_picture() const { return picture_request_; }
  int http_code() const { return http_code_; }  // 0 when no answer came
  // The reply's media type in lower case without parameters ("text/html"),
  // or empty when it named none.
  const std::string& content_type() const { return content_type_; }
  const std::string& text() const { return body_; }
  // The decoded picture of a successful picture request.
  const PictureRef& picture() const { return picture_; }
  // Empty when ok; otherwise what went wrong, in plain English.
  const std::string& error() const { return error_; }
  // Stops it: it reads done with `cancelled` at once; its callback never runs.
  void cancel();

 private:
  friend class Http;
  uint32_t id_ = 0;
  Http* owner_ = nullptr;
  std::string url_;
  bool picture_request_ = false;
  HttpStatus status_ = HttpStatus::pending;
  int http_code_ = 0;
  std::string content_type_;
  std::string body_;
  PictureRef picture_;
  std::string error_;
};
using HttpRequestRef = std::shared_ptr<HttpRequest>;

class Http final : public System {
 public:
  using Callback = std::function<void(const HttpRequest&)>;

  // `launch_links`: open_url starts the browser (a desktop window).
  explicit Http(bool launch_links = false);
  ~Http() override;

  // GET `url`; the callback (if any) runs on the frame loop when it is done,
  // unless `owner` was given and has since been destroyed.
  HttpRequestRef get_text(std::string url, Callback done = {}, const HttpOptions& opt = {},
                          Behaviour* owner = nullptr);
  HttpRequestRef get_picture(std::string url, Callback done = {}, const HttpOptions& opt = {},
                             Behaviour* owner = nullptr);
  void cancel(const HttpRequestRef& r);
  int pending_count() const { return int(pending_.size()); }

  // Whether the game may use the network (a setting; tests turn it off).
  // Without it, requests finish `refused`.
  bool network_available() const { return network_available_; }
  void set_network_available(bool on) { network_available_ = on; }

  // True when the link was accepted (opened, or logged headless).
  bool open_url(std::string_view url);
  void share(std::string_view title, std::string_view subject, std::string_view text);
  // What was opened and shared, for tests and scenarios.
  const std::vector<std::string>& opened_links() const { return opened_; }
  const std::string& last_share() const { return last_share_; }

  // Whether a URL is an http(s) URL with a host (and nothing else).
  static bool is_web_url(std::string_view url);

  // System: hands finished requests to the frame loop.
  void pre_frame(World& w) override;

 private:
  using Job = detail::HttpJob;
  using Done = detail::HttpDone;
  struct Pending {
    uint32_t id;
    HttpRequestRef request;
    Callback callback;
    Ref<Behaviour> owner;
    bool has_owner;
  };
  friend class HttpRequest;
  HttpRequestRef start(std::string url, bool picture, Callback cb, const HttpOptions& opt, Behaviour* owner);
  void cancel_request(HttpRequest& r);
  void finish(Pending& p, Done& d);
  void ensure_worker();
  void worker_main();

  // Frame loop side.
  std::vector<Pending> pending_;
  std::vector<Done> ready_;  // taken from the worker each frame
  uint32_t next_id_ = 1;
  bool network_available_ = true;
  bool launch_links_ = false;
  std::vector<std::string> opened_;
  std::string last_share_;

  // Shared with the network thread, under mutex_.
  std::mutex mutex_;
  std::vector<Job> incoming_;
  std::vector<uint32_t> cancelled_;
  std::vector<Done> finished_;
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*, owned by the network thread
  std::thread worker_;
};

}  // namespace eng
