// http.cpp - the network thread (libcurl multi), hand-over to the frame
// loop, link opening and sharing.
#include "platform/http.h"

#include <SDL.h>
#include <curl/curl.h>
#ifdef __ANDROID__
#include <jni.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <cmath>

#include "platform/log.h"
#include "platform/services.h"

// Fetches text and pictures on a worker thread, and opens links and shares text. start() files a
// Pending entry and queues a Job; the worker turns it into a Transfer, lets curl run it and queues
// a Done. pre_frame() matches each Done to its Pending by id and runs the callback, so callbacks
// run on the frame loop. mutex_ guards incoming_, cancelled_, finished_ and stopping_; the worker
// does not touch pending_ or the HttpRequest objects.
extern char** environ;

namespace eng {

// With no default case, a compiler can warn about a status added without a name.
const char* http_status_name(HttpStatus s) {
  switch (s) {
    case HttpStatus::pending: return "pending";
    case HttpStatus::ok: return "ok";
    case HttpStatus::cancelled: return "cancelled";
    case HttpStatus::refused: return "refused";
    case HttpStatus::network_error: return "network_error";
    case HttpStatus::timeout: return "timeout";
    case HttpStatus::http_error: return "http_error";
    case HttpStatus::too_large: return "too_large";
    case HttpStatus::bad_data: return "bad_data";
  }
  return "?";
}

// A request on its way to the network thread.
struct detail::HttpJob {
  uint32_t id = 0;
  std::string url;
  bool picture = false;
  HttpOptions opt;
  std::chrono::steady_clock::time_point asked;  // when the game asked for it
};

// A finished request on its way back.
struct detail::HttpDone {
  uint32_t id = 0;
  HttpStatus status = HttpStatus::pending;
  int code = 0;
  std::string content_type;
  std::string body;
  PictureRef picture;
  std::string error;
};

namespace {

std::once_flag curl_once;

// Transfers on the wire at once; the rest wait their turn in our own queue,
// where their time-out has not started.
constexpr size_t kMaxLive = 8;

// What the network thread keeps per transfer.
struct Transfer {
  Http* owner;
  uint32_t id;
  bool picture;
  HttpOptions opt;
  std::string url;
  std::string body;
  bool over_limit = false;
  // curl writes its message here during the transfer, so the array must live as long as the easy
  // handle.
  char error[CURL_ERROR_SIZE] = {};
  CURL* easy = nullptr;
};

// curl calls this for each chunk after decompression, so the limit counts unpacked bytes. With a
// limit of 1000 and 900 held, a chunk of 100 fits and one of 101 stops the transfer. over_limit
// tells conclude() why.
size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * n;
  if (t->body.size() + bytes > t->opt.max_body_bytes) {
    t->over_limit = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

// Text is valid UTF-8 without NUL bytes; anything else is not a text reply.
bool looks_like_text(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    // The top bits of the lead byte give the number of continuation bytes: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte such as 0xA9 gives -1 and fails.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Refuses a character cut off at the end: 0xC3 as the last of 3 bytes has i = 2, and 2 + 1 >=
    // 3.
    if (extra < 0 || i + size_t(extra) >= n + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(extra) + 1;
  }
  // An empty body also ends here and counts as text.
  return true;
}

// 10 gives "10 s" and 2.5 gives "2.50 s".
std::string seconds_text(float s) {
  return std::fabs(s - std::round(s)) < 1e-3f ? fmt::format("{:.0f} s", s) : fmt::format("{:.2f} s", s);
}

// "Text/HTML; charset=utf-8" -> "text/html".
std::string media_type(std::string_view v) {
  v = v.substr(0, v.find(';'));
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  std::string out(v);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Text types must match exactly, after media_type() has lower-cased them and cut the parameters,
// so entries in content_types need that same form. A picture may come untyped or as plain bytes,
// because decode_picture() decides in the end.
bool type_fits(const Transfer& t, const std::string& type) {
  if (t.picture)
    return type.empty() || type.rfind("image/", 0) == 0 || type == "application/octet-stream";
  if (t.opt.content_types.empty()) return true;
  return std::find(t.opt.content_types.begin(), t.opt.content_types.end(), type) != t.opt.content_types.end();
}

// curl keeps the addresses of t and t.error, so t must not move until the handle is cleaned up.
CURL* make_easy(Transfer& t) {
  CURL* e = curl_easy_init();
  if (!e) return nullptr;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
  // Keeps curl from using signals for time-outs, which do not suit a program with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // Negative values become 0, because curl reads -1 as no limit. With 0 the first redirect fails
  // the transfer.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(std::max(0, t.opt.max_redirects)));
  // Covers the whole transfer, connecting included; 2.5 seconds becomes 2500, and curl takes 0 as
  // no limit.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(t.opt.timeout_seconds * 1000));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(t.opt.connect_timeout_seconds * 1000));
  // Stops early when the server announces too large a size; on_body() catches replies that
  // announce none or grow when unpacked.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.opt.max_body_bytes));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, t.opt.verify_tls ? 1L : 0L);
  if (t.opt.verify_tls) {
    // The certificate authorities travel inside the program: a phone has no
    // store curl could read, and the desktop then trusts the same ones.
    std::string_view cas = ca_bundle();
    // With NOCOPY curl reads the bytes in place, so the bundle must outlive the handle; only the
    // blob struct may be local.
    curl_blob blob{const_cast<char*>(cas.data()), cas.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, t.opt.verify_tls ? 2L : 0L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // gzip and friends, decoded by curl
  curl_easy_setopt(e, CURLOPT_USERAGENT, "sniper-game/1.0");
  return e;
}

// Turns a finished transfer into its result (decoding a picture here, off
// the frame loop).
void conclude(Transfer& t, CURLcode rc, detail::HttpDone& d) {
  // Code and type are stored before the checks, so a failed request still shows what the server
  // answered. The code is 0 when no reply came.
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  d.code = int(code);
  char* type = nullptr;
  if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    d.content_type = media_type(type);
  if (rc != CURLE_OK) {
    // A stop by on_body() arrives as a write error and an announced size as
    // CURLE_FILESIZE_EXCEEDED; both become too_large.
    if (t.over_limit || rc == CURLE_FILESIZE_EXCEEDED) {
      d.status = HttpStatus::too_large;
      d.error = fmt::format("the reply is larger than {} bytes", t.opt.max_body_bytes);
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      d.status = HttpStatus::timeout;
      d.error = "timed out after " + seconds_text(t.opt.timeout_seconds);
    } else {
      d.status = HttpStatus::network_error;
      d.error = t.error[0] ? t.error : curl_easy_strerror(rc);
    }
    return;
  }
  // curl counts an error page as a finished transfer, so a 404 gets this far with CURLE_OK; its
  // body is dropped.
  if (code >= 400) {
    d.status = HttpStatus::http_error;
    d.error = fmt::format("HTTP {}", code);
    return;
  }
  if (!type_fits(t, d.content_type)) {
    d.status = HttpStatus::bad_data;
    d.error = fmt::format("the reply is {}, not {}", d.content_type, t.picture ? "a picture" : "what was asked for");
    return;
  }
  if (t.picture) {
    d.picture = decode_picture(t.body.data(), t.body.size(), t.url, t.opt.max_picture_pixels);
    if (!d.picture) {
      d.status = HttpStatus::bad_data;
      d.error = "the reply is not a picture";
      return;
    }
  } else if (!looks_like_text(t.body)) {
    d.status = HttpStatus::bad_data;
    d.error = "the reply is not text";
    return;
  }
  d.status = HttpStatus::ok;
  if (!t.picture) d.body = std::move(t.body);
}

}  // namespace

// ================================================================ requests

void HttpRequest::cancel() {
  if (owner_) owner_->cancel_request(*this);
}

Http::Http(bool launch_links) : launch_links_(launch_links) {
  // This sets up curl for the whole process, so it runs once however many Http objects are made.
  std::call_once(curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The worker has to end before the multi handle is freed, and it removes its easy handles on the
// way out. Pending requests may outlive this object through their shared pointers, so clearing
// owner_ makes a later cancel() do nothing. Their callbacks are not run.
Http::~Http() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  for (auto& p : pending_) p.request->owner_ = nullptr;
}

// Leaves the parsing to curl. Without flags curl does not guess a scheme, so a bare host name is
// refused.
bool Http::is_web_url(std::string_view url) {
  if (url.empty() || url.size() > 4096) return false;
  // Where char is signed, the cast keeps bytes from 0x80 up from reading as negative and so as
  // controls.
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;  // no spaces or controls
  CURLU* u = curl_url();
  bool ok = false;
  if (u && curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      std::string s = scheme;
      ok = (s == "http" || s == "https") && host[0] != 0;
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

// The Pending entry is filed first and refusals go through finished_ too, so the callback cannot
// run inside this call: the caller holds the returned request before any result arrives.
HttpRequestRef Http::start(std::string url, bool picture, Callback cb, const HttpOptions& opt, Behaviour* owner) {
  auto r = std::make_shared<HttpRequest>();
  r->id_ = next_id_++;
  r->owner_ = this;
  // A copy, since url itself moves into the job below.
  r->url_ = url;
  r->picture_request_ = picture;
  pending_.push_back({r->id_, r, std::move(cb), Ref<Behaviour>(owner), owner != nullptr});
  Done refused;
  refused.id = r->id_;
  refused.status = HttpStatus::refused;
  if (!network_available_) {
    refused.error = "no network";
  } else if (!is_web_url(url)) {
    refused.error = "not an http or https address: " + url;
    log_warning("HTTP", "refused a request to \"{}\": only http and https are used", url);
  } else {
    ensure_worker();
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back({r->id_, std::move(url), picture, opt, std::chrono::steady_clock::now()});
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return r;
  }
  // Refusals arrive at the next frame like any other result.
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(refused));
  return r;
}

HttpRequestRef Http::get_text(std::string url, Callback done, const HttpOptions& opt, Behaviour* owner) {
  return start(std::move(url), false, std::move(done), opt, owner);
}

HttpRequestRef Http::get_picture(std::string url, Callback done, const HttpOptions& opt, Behaviour* owner) {
  return start(std::move(url), true, std::move(done), opt, owner);
}

void Http::cancel(const HttpRequestRef& r) {
  if (r) cancel_request(*r);
}

// Removing the Pending entry means the callback will not run, even if the worker has already
// finished the transfer. The worker is told only so that it can stop early; while multi_ is null
// there is no worker to tell.
void Http::cancel_request(HttpRequest& r) {
  if (r.is_done()) return;
  r.status_ = HttpStatus::cancelled;
  r.error_ = "cancelled";
  std::erase_if(pending_, [&](const Pending& p) { return p.id == r.id_; });
  if (multi_) {
    {
      std::lock_guard lock(mutex_);
      cancelled_.push_back(r.id_);
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
  }
}

void Http::finish(Pending& p, Done& d) {
  HttpRequest& r = *p.request;
  r.status_ = d.status;
  r.http_code_ = d.code;
  r.content_type_ = std::move(d.content_type);
  r.body_ = std::move(d.body);
  r.picture_ = std::move(d.picture);
  r.error_ = std::move(d.error);
  // has_owner tells "no owner given", where the callback runs regardless, from "owner since
  // destroyed", where it is skipped.
  if (p.callback && (!p.has_owner || p.owner)) p.callback(r);
}

void Http::pre_frame(World&) {
  {
    std::lock_guard lock(mutex_);
    if (finished_.empty()) return;
    // The swap lets callbacks run without the lock, which start() and cancel_request() take
    // themselves. A refusal filed by a callback lands in finished_ for the next frame, not in the
    // list being walked.
    ready_.swap(finished_);
  }
  for (Done& d : ready_) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == d.id; });
    if (it == pending_.end()) continue;  // cancelled meanwhile
    Pending p = std::move(*it);
    pending_.erase(it);
    finish(p, d);  // may start new requests: pending_ is not held across it
  }
  ready_.clear();
}

// ================================================================ network thread

void Http::ensure_worker() {
  // The thread starts with the first accepted request. multi_ is set before it, so worker_main()
  // can read it without the lock.
  if (worker_.joinable()) return;
  multi_ = curl_multi_init();
  // The same number as kMaxLive, so transfers do not queue inside curl while their time-out runs.
  curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
  worker_ = std::thread([this] { worker_main(); });
}

// Each round swaps lists with the game, drops cancelled work, fails jobs that waited too long,
// fills free places, lets curl work and collects what finished. While this runs, other threads may
// only call curl_multi_wakeup on the multi handle.
void Http::worker_main() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Held by pointer, so a Transfer keeps the address curl has while the list grows and shrinks.
  std::vector<std::unique_ptr<Transfer>> live;
  std::deque<Job> waiting;  // asked for, not yet sent
  std::vector<Job> jobs;
  std::vector<uint32_t> cancels;
  std::vector<Done> done;
  auto fail = [&](uint32_t id, HttpStatus status, std::string error) {
    Done d;
    d.id = id;
    d.status = status;
    d.error = std::move(error);
    done.push_back(std::move(d));
  };
  auto drop = [&](size_t i) {
    // The easy handle leaves the multi handle before its cleanup, and both happen before the
    // Transfer they use is freed.
    curl_multi_remove_handle(multi, live[i]->easy);
    curl_easy_cleanup(live[i]->easy);
    live.erase(live.begin() + long(i));
  };
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      jobs.swap(incoming_);
      cancels.swap(cancelled_);
      for (Done& d : done) finished_.push_back(std::move(d));
    }
    done.clear();
    for (Job& j : jobs) waiting.push_back(std::move(j));
    jobs.clear();
    // New jobs are already in waiting, so a request made and cancelled between two rounds is found
    // here. An id in neither list has finished and is ignored.
    for (uint32_t id : cancels) {
      std::erase_if(waiting, [&](const Job& j) { return j.id == id; });
      for (size_t i = 0; i < live.size(); ++i)
        if (live[i]->id == id) {
          drop(i);
          break;
        }
    }
    cancels.clear();
    // Requests that waited too long for a connection give up unsent; the
    // others are sent, oldest first, as connections come free.
    auto now = std::chrono::steady_clock::now();
    // With queue_seconds at 10, a job asked for 10.5 seconds ago fails here even if a place has
    // just come free.
    std::erase_if(waiting, [&](const Job& j) {
      if (now - j.asked <= std::chrono::duration<float>(j.opt.queue_seconds)) return false;
      fail(j.id, HttpStatus::timeout, "not sent within " + seconds_text(j.opt.queue_seconds) +
                                          ": every connection was busy");
      return true;
    });
    while (live.size() < kMaxLive && !waiting.empty()) {
      Job j = std::move(waiting.front());
      waiting.pop_front();
      // The Transfer goes on the heap before make_easy() hands out addresses inside it.
      auto t = std::make_unique<Transfer>(Transfer{this, j.id, j.picture, j.opt, std::move(j.url)});
      t->easy = make_easy(*t);
      if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        if (t->easy) curl_easy_cleanup(t->easy);
        fail(j.id, HttpStatus::network_error, "could not start the request");
        continue;
      }
      live.push_back(std::move(t));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      // Gets back the pointer make_easy() stored; curl passes it as a char*, hence the cast.
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      Done d;
      d.id = t->id;
      // Must come before drop(), which frees t and ends the life of m.
      conclude(*t, m->data.result, d);
      done.push_back(std::move(d));
      for (size_t i = 0; i < live.size(); ++i)
        if (live[i].get() == t) {
          drop(i);
          break;
        }
    }
    if (!done.empty()) continue;  // hand results over (and send what waits) before waiting
    // The 100 ms cap keeps the check on waiting jobs running while the network is quiet.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);  // woken by curl_multi_wakeup
  }
  while (!live.empty()) drop(live.size() - 1);
}

// ================================================================ links and sharing

bool Http::open_url(std::string_view url) {
  if (!is_web_url(url)) {
    log_warning("HTTP", "refused to open \"{}\": only http and https links are opened", url);
    return false;
  }
  std::string u(url);
  opened_.push_back(u);
  log_debug("HTTP", "open link {}", u);
  if (!launch_links_) return true;
  // The platform's browser: an intent on Android, xdg-open on a Linux desktop
  // (the URL one argument, no shell).
  if (SDL_OpenURL(u.c_str()) != 0) log_warning("HTTP", "could not open {}: {}", u, SDL_GetError());
  // True means the address was accepted; a browser that fails to start is only logged.
  return true;
}

#ifdef __ANDROID__
namespace {
// The phone's share sheet: SniperActivity.shareText(title, subject, text).
bool share_on_phone(const std::string& title, const std::string& subject, const std::string& text) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) return false;
  jclass cls = env->GetObjectClass(activity);
  // A missing method gives null and leaves a Java exception pending, which is cleared below.
  jmethodID m = cls ? env->GetStaticMethodID(cls, "shareText",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")
                    : nullptr;
  bool ok = m != nullptr;
  if (ok) {
    jstring a = env->NewStringUTF(title.c_str()), b = env->NewStringUTF(subject.c_str()),
            c = env->NewStringUTF(text.c_str());
    env->CallStaticVoidMethod(cls, m, a, b, c);
    ok = !env->ExceptionCheck();
    env->DeleteLocalRef(a);
    env->DeleteLocalRef(b);
    env->DeleteLocalRef(c);
  }
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (cls) env->DeleteLocalRef(cls);
  // SDL returns the activity as a local reference that the caller must release.
  env->DeleteLocalRef(activity);
  return ok;
}
}  // namespace
#endif

// If the share sheet fails or links are off, the phone falls through to the clipboard as well.
// SDL's clipboard needs its video part running, hence that check.
void Http::share(std::string_view title, std::string_view subject, std::string_view text) {
  last_share_ = std::string(text);
  log_debug("SHARE", "{} | {} | {}", title, subject, text);
#ifdef __ANDROID__
  if (launch_links_ && share_on_phone(std::string(title), std::string(subject), last_share_)) return;
#endif
  // The desktop has no share sheet: the text goes to the clipboard.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(last_share_.c_str()) == 0)
    log_debug("SHARE", "the text is on the clipboard");
}

// A headless run records opened links without launching them.
static ServiceInstaller http_installer{"http", 40, [](World& w, const ServiceOptions& o) {
  w.add_system(std::make_unique<Http>(!o.headless));
}};

}  // namespace eng
