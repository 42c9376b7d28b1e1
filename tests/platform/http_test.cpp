// HTTP: results on the frame loop, every kind of failure, pictures, limits,
// cancelling, links and sharing. Talks only to a local fixture server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "http_fixture_server.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

using eng::HttpStatus;

// The server is static and serves the whole suite, while the world and its Http are new for each
// test, so a switch such as set_network_available(false) cannot leak into the next one. The thread
// id is taken on the thread that steps the world, and callbacks are compared with it.
struct HttpFixture : ::testing::Test {
  static fixtures::FixtureServer* server;
  eng::World w;
  eng::Http* http = nullptr;
  std::thread::id frame_thread = std::this_thread::get_id();

  static void SetUpTestSuite() {
    server = new fixtures::FixtureServer();
    ASSERT_TRUE(server->start());
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    eng::logging::set_stderr_enabled(false);
    eng::install_services(w, {});
    http = w.system<eng::Http>();
    ASSERT_TRUE(http);
  }
  // Runs frames until the request is done (at most 10 s of real time).
  void run_until_done(const eng::HttpRequestRef& r) {
    // The deadline uses real time because the transfers do; the world's own clock moves by a fixed
    // 1/60 s per step however long the loop takes.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->is_done() && std::chrono::steady_clock::now() < until) {
      // Stepping is what delivers a result, so merely sleeping would never finish a request. The
      // short sleep gives the transfer time and keeps the loop from spinning.
      w.step(1.f / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(r->is_done()) << r->url();
  }
};
fixtures::FixtureServer* HttpFixture::server = nullptr;

TEST_F(HttpFixture, TextArrivesOnTheFrameLoopAfterRedirects) {
  // The callback holds this counter by reference, so the request has to finish before the test
  // returns.
  int calls = 0;
  auto r = http->get_text(server->url("/redirect/3"), [&](const eng::HttpRequest& req) {
    ++calls;
    EXPECT_EQ(std::this_thread::get_id(), frame_thread);
    EXPECT_EQ(req.text(), "hello,world");
  });
  EXPECT_FALSE(r->is_done()) << "results only arrive in a frame";
  run_until_done(r);
  EXPECT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->http_code(), 200);
  // Three redirects still end in a single callback, for the final reply.
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpFixture, FailuresReportAnErrorOnTheFrameLoop) {
  struct Case {
    std::string url;
    eng::HttpOptions opt;
    bool picture;
    HttpStatus want;
    // A part of the expected message; the full error may say more around it.
    const char* error;
  };
  eng::HttpOptions quick;
  // The server holds its reply for 3000 ms, ten times this limit, so the time-out wins clearly.
  quick.timeout_seconds = 0.3f;
  eng::HttpOptions small;
  // 1u << 20 is 1048576 bytes, the number the error prints; the 2000000-byte reply goes past it.
  small.max_body_bytes = 1u << 20;
  eng::HttpOptions few_redirects;
  // The address asks for five redirects, so the limit of two is reached before the text is.
  few_redirects.max_redirects = 2;
  eng::HttpOptions tiny_pictures;
  // The 64 by 64 picture has 4096 pixels, so it is turned down for its size although its data is
  // valid. The error is the same as for broken data.
  tiny_pictures.max_picture_pixels = 100;
  eng::HttpOptions json_only;
  json_only.content_types = {"application/json"};
  std::string garbage = "http://127.0.0.1:" + std::to_string(server->garbage_port()) + "/";
  const Case cases[] = {
      {server->url("/slow?ms=3000"), quick, false, HttpStatus::timeout, "timed out after 0.30 s"},
      {server->url("/status/500"), {}, false, HttpStatus::http_error, "HTTP 500"},
      {server->url("/status/404"), {}, true, HttpStatus::http_error, "HTTP 404"},
      {garbage, {}, false, HttpStatus::network_error, ""},
      {server->url("/garbage.jpg"), {}, true, HttpStatus::bad_data, "not a picture"},
      {server->url("/picture.png?w=64&h=64"), tiny_pictures, true, HttpStatus::bad_data, "not a picture"},
      {server->url("/binary"), {}, false, HttpStatus::bad_data, "not text"},
      {server->url("/big?bytes=2000000"), small, false, HttpStatus::too_large, "larger than 1048576 bytes"},
      {server->url("/redirect/5"), few_redirects, false, HttpStatus::network_error, "redirect"},
      {"http://127.0.0.1:1/", {}, false, HttpStatus::network_error, ""},
      {"ftp://127.0.0.1/file", {}, false, HttpStatus::refused, "not an http or https address"},
      // A reply of the wrong kind, status 200 or not.
      {server->url("/portal"), json_only, false, HttpStatus::bad_data, "the reply is text/html, not"},
      {server->url("/portal"), {}, true, HttpStatus::bad_data, "the reply is text/html, not a picture"},
      {server->url("/text"), {}, true, HttpStatus::bad_data, "the reply is text/plain, not a picture"},
      {"file:///etc/passwd", {}, true, HttpStatus::refused, "not an http or https address"},
  };
  for (const Case& k : cases) {
    bool called = false;
    // The callback refers to a flag local to this round of the loop. That holds because
    // run_until_done finishes the request before the round ends.
    auto cb = [&](const eng::HttpRequest& r) {
      called = true;
      EXPECT_EQ(std::this_thread::get_id(), frame_thread);
      EXPECT_FALSE(r.ok());
    };
    auto r = k.picture ? http->get_picture(k.url, cb, k.opt) : http->get_text(k.url, cb, k.opt);
    run_until_done(r);
    // Names are compared instead of the enum values so that a mismatch prints as words. Making one
    // side a std::string compares the characters, not two pointers.
    EXPECT_EQ(eng::http_status_name(r->status()), std::string(eng::http_status_name(k.want))) << k.url << ": " << r->error();
    EXPECT_FALSE(r->error().empty()) << k.url;
    EXPECT_NE(r->error().find(k.error), std::string::npos) << k.url << ": " << r->error();
    EXPECT_TRUE(called) << k.url;
    // A failed request hands out no partial text, even where the server did send a body, as for
    // the one that was too large.
    EXPECT_TRUE(r->text().empty());
  }
  // However a request failed, it must have left the pending list by now.
  EXPECT_EQ(http->pending_count(), 0);
}

TEST_F(HttpFixture, AMegabytePictureArrivesDecoded) {
  ASSERT_GT(fixtures::noise_jpeg(1024).size(), 1000000u) << "the fixture is a 1 MB picture";
  auto r = http->get_picture(server->url("/picture.jpg?size=1024"));
  run_until_done(r);
  ASSERT_TRUE(r->ok()) << r->error();
  ASSERT_TRUE(r->picture());
  EXPECT_EQ(r->picture()->width, 1024);
  EXPECT_EQ(r->picture()->height, 1024);
  // Four bytes per pixel with no padding between rows: 1024 * 1024 * 4 = 4194304.
  EXPECT_EQ(r->picture()->rgba.size(), 1024u * 1024u * 4u);
  // Rows run from the top: the marked pixel is the first one.
  auto p = http->get_picture(server->url("/picture.png?w=4&h=2"));
  run_until_done(p);
  ASSERT_TRUE(p->ok()) << p->error();
  const auto& px = p->picture()->rgba;
  // Red is full and blue is zero in the first pixel, which sets it apart from the last pixel
  // checked below.
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 0);
  // The picture has 4 * 2 = 8 pixels, so pixel 7 is the last one; its blue byte is at 4 * 7 + 2 =
  // 30.
  EXPECT_EQ(px[4 * 7 + 2], 255);
}

TEST_F(HttpFixture, StoppedRequestsAndGoneOwnersGetNoCallback) {
  bool called = false;
  auto r = http->get_text(server->url("/slow?ms=2000"), [&](const eng::HttpRequest&) { called = true; });
  // One frame is far too short for a reply held back 2000 ms, so the cancel meets an unfinished
  // request.
  w.step(1.f / 60.f);
  r->cancel();
  // Cancelling takes effect in the call itself, with no further frame needed.
  EXPECT_TRUE(r->is_done());
  EXPECT_EQ(r->status(), HttpStatus::cancelled);
  auto owner = w.create_object("asker")->add_component<eng::Behaviour>();
  // The last argument ties the callback to its owner. Once the owner is gone the request still
  // runs to its end and reports ok, but nobody is called.
  auto q = http->get_text(server->url("/text"), [&](const eng::HttpRequest&) { called = true; }, {}, owner);
  // Outside a frame the object is destroyed at once, so the owner pointer must not be used after
  // this line.
  w.destroy(owner->object());
  run_until_done(q);
  EXPECT_TRUE(q->ok());
  // One flag covers both requests, and the cancelled one has had all the frames of the second in
  // which to call by mistake.
  EXPECT_FALSE(called);
  // Offline, requests are refused at once (on the next frame).
  http->set_network_available(false);
  auto off = http->get_text(server->url("/text"));
  w.step(1.f / 60.f);
  EXPECT_EQ(off->status(), HttpStatus::refused);
  EXPECT_EQ(off->error(), "no network");
}

// Only a few requests are on the wire at once; the time-out of the others
// starts when they are sent, and their wait for a connection has its own bound.
TEST_F(HttpFixture, ABurstOfRequestsWaitsItsTurnBeforeItsClockStarts) {
  eng::HttpOptions slow_ok;
  slow_ok.timeout_seconds = 5;
  eng::HttpOptions quick;
  // One second is less than the 1500 ms the slow replies take. A clock started at the call would
  // run out for requests still waiting behind them.
  quick.timeout_seconds = 1;
  std::vector<eng::HttpRequestRef> slow, fast;
  // The slow requests are queued first so that they take connections before the 55 quick ones ask
  // for any.
  for (int i = 0; i < 8; ++i) slow.push_back(http->get_text(server->url("/slow?ms=1500"), {}, slow_ok));
  for (int i = 0; i < 55; ++i) fast.push_back(http->get_text(server->url("/text"), {}, quick));
  // Each step moves every request along, so the slow ones progress while the fast ones are waited
  // for.
  for (auto& r : fast) run_until_done(r);
  for (auto& r : slow) run_until_done(r);
  for (auto& r : slow) EXPECT_TRUE(r->ok()) << r->error();
  for (auto& r : fast) {
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "hello,world");
  }
  // With every connection busy for longer than a request may wait, it gives up unsent.
  eng::HttpOptions impatient;
  // Waiting is limited to 0.2 s while the connections stay busy for about 1.5 s, so this request
  // cannot get its turn in time.
  impatient.queue_seconds = 0.2f;
  // The eight old requests are done, so their places in the list can be reused.
  for (int i = 0; i < 8; ++i) slow[size_t(i)] = http->get_text(server->url("/slow?ms=1500"), {}, slow_ok);
  auto late = http->get_text(server->url("/text"), {}, impatient);
  run_until_done(late);
  EXPECT_EQ(late->status(), HttpStatus::timeout);
  // The status is the same as for a slow reply; only the text tells that the request was never
  // sent.
  EXPECT_NE(late->error().find("not sent within 0.20 s"), std::string::npos) << late->error();
  for (auto& r : slow) r->cancel();
}

TEST_F(HttpFixture, OnlyWebLinksAreOpened) {
  // Clearing first makes sure the refusal found below was logged by this test.
  eng::logging::clear_capture();
  EXPECT_TRUE(http->open_url("https://play.example.com/store/apps/details?id=com.example.game"));
  EXPECT_TRUE(http->open_url("http://example.com"));
  // Besides other schemes, the list has an address without a host, ones with a space or a line
  // break, and one where the web address is not at the start.
  for (const char* bad : {"market://details?id=x", "javascript:alert(1)", "file:///etc/passwd", "http://",
                          "https://exa mple.com", "", "https://example.com/\n--help", "-h https://x.org"})
    EXPECT_FALSE(http->open_url(bad)) << bad;
  // Only accepted links are recorded: the two good ones, none of the refused.
  EXPECT_EQ(http->opened_links().size(), 2u);
  EXPECT_TRUE(eng::logging::captured_contains("HTTP: refused to open \"javascript:alert(1)\""));
  http->share("Sniper", "Try this game", "Play it: https://example.com/game");
  EXPECT_EQ(http->last_share(), "Play it: https://example.com/game");
  EXPECT_TRUE(eng::logging::captured_contains("SHARE: Sniper | Try this game | Play it"));
}

TEST(CaBundle, TheBuiltInAuthoritiesAreAWholePemBundle) {
  std::string_view pem = eng::ca_bundle();
  const std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  size_t certificates = 0;
  // Searching again from at + 1 steps past the marker just found; from the same place it would be
  // found forever.
  for (size_t at = pem.find(begin); at != std::string_view::npos; at = pem.find(begin, at + 1))
    ++certificates;
  EXPECT_GT(certificates, 100u) << "Debian's bundle holds well over a hundred";
  EXPECT_EQ(pem.find(begin), 0u);
  // The extra 1 stands for a single line break after the last marker. In a text of 1000 characters
  // the 25-character marker would have to start at 974.
  EXPECT_EQ(pem.rfind(end), pem.size() - end.size() - 1) << "ends with the last certificate";
}

}  // namespace
