// The remote ad setting: "Priority" from a local file or a URL, the weekend
// rule, development builds, failures; and the rate-us button.
#include <gtest/gtest.h>


#include "ads/ad_helpers.h"
#include "ads/rate_us_check.h"
#include "ads_fixture.h"
#include "http_fixture_server.h"
#include "platform/log.h"
#include "startup/stored_keys.h"

namespace {

using adstest::AdsWorld;

// The ad setting once the answer in `body` has arrived.
int setting_for(const std::string& body, int weekday, bool dev_build = false) {
  // Writes the body to a file, points the config service at it while the world is being set up,
  // and returns the static setting after two frames. The temporary folder is declared before the
  // world, so it is destroyed after it and the file is there for as long as the service can read
  // it.
  adstest::TempFolder files("sniper_remote");
  std::string file = files.write("answer.json", body);
  AdsWorld a(dev_build, ":memory:", [&](eng::World& w) {
    w.system<RemoteConfigService>()->set_source({"", file});
  });
  // Set before any frame runs here, because the weekday decides the result when the answer is
  // handled: a Priority of 1 gives 1 on day 3 but 2 on day 6.
  read_date::weekday_override = weekday;
  a.g.frames(2);
  return read_date::MyAdSettingValue;
}

TEST(RemoteSetting, PriorityBecomesTheAdSetting) {
  struct Case {
    const char* body;
    int weekday;  // 0 Sunday .. 6 Saturday
    bool dev;
    int setting;
  };
  // The weekend rows pair 1 with 0 on a Saturday to show that 1 is raised to 2 while 0 stays 0.
  // The fraction 2.7 is cut to 2, not rounded to 3. In a development build even an answer that
  // can't be parsed ends as 2.
  const Case cases[] = {
      {R"({"Priority": 1})", 3, false, 1},  // a Wednesday
      {R"({"Priority": 1})", 6, false, 2},  // Saturday
      {R"({"Priority": 1})", 0, false, 2},  // Sunday
      {R"({"Priority": 0})", 6, false, 0},
      {R"({"Other": 4})", 3, false, 0},     // no such key
      {R"({"Priority": 3})", 3, false, 3},
      {R"({"Priority": 2.7})", 3, false, 2},
      {R"({"Priority": "2"})", 3, false, 0},  // not a number
      {R"({"Priority": 0})", 3, true, 2},   // a development build always gets 2
      {"not json at all", 3, false, 0},
      {"not json at all", 3, true, 2},
      // Out of int's range: the default, not an undefined conversion.
      {R"({"Priority": 1e300})", 3, false, 0},
      {R"({"Priority": -3e9})", 3, false, 0},
      {R"({"Priority": 1e400})", 3, false, 0},  // not even a double: not JSON
  };
  for (const Case& c : cases)
    EXPECT_EQ(setting_for(c.body, c.weekday, c.dev), c.setting) << c.body << " day " << c.weekday;
}

TEST(RemoteSetting, TheAnswerArrivesOnALaterFrameAndAFailedFetchKeepsTheLastAnswer) {
  AdsWorld a;
  a.g.frames(1);  // the ads object's own request
  auto* config = a->system<RemoteConfigService>();
  int heard = 0;
  bool ok = true;
  config->add_fetch_completed(a.obj->get_component<read_date>(),
                              [&](const RemoteConfigService::Response& r) { ++heard, ok = r.ok; });
  // A second request, made after the handler is added, so heard counts this answer and not the one
  // from the first frame.
  config->fetch_configs();
  EXPECT_EQ(heard, 0) << "never inside the request";
  a.g.frames(1);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(read_date::MyAdSettingValue, 1) << "data/ads/remote_values.json";
  // Wiped by hand, so the 1 expected below must be written again while the failed fetch is
  // handled; without this the check would pass on a value that nobody had touched.
  read_date::MyAdSettingValue = 0;
  config = a->system<RemoteConfigService>();
  a.http().set_network_available(false);
  config->fetch_configs();
  a.g.frames(1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read_date::MyAdSettingValue, 1) << "the last good answer is kept";
}

TEST(RemoteSetting, AReleaseBuildStopsListeningWhenDeactivated) {
  for (bool dev : {false, true}) {
    AdsWorld a(dev);
    auto* config = a->system<RemoteConfigService>();
    // Taken as a baseline because other handlers may be registered too. Only the difference
    // matters: one fewer after deactivation in a release build, none fewer in a development build.
    int before = config->handler_count();
    a.obj->set_active(false);
    EXPECT_EQ(config->handler_count(), dev ? before : before - 1) << dev;
  }
}

TEST(RemoteSetting, AUrlAnswersThroughTheWebService) {
  adstest::TempFolder files("sniper_remote");
  files.write("good.json", R"({"Priority": 3})");
  files.write("bad.json", "<html>oops</html>");
  fixtures::FixtureServer server(files.dir.string());
  ASSERT_TRUE(server.start());
  struct Case {
    std::string url;
    bool ok;
    int setting;
  };
  // The second address delivers a page that is not JSON and the third an HTTP error. Both must
  // report a failure and leave the setting at 0.
  const Case cases[] = {{server.url("/files/good.json"), true, 3},
                        {server.url("/files/bad.json"), false, 0},
                        {server.url("/status/500"), false, 0}};
  for (const Case& c : cases) {
    AdsWorld a(false, ":memory:",
               [&](eng::World& w) { w.settings().set_string("remote_config_url", c.url); });
    auto* config = a->system<RemoteConfigService>();
    // Starts as the opposite of what is expected, so a handler that never runs fails the check
    // instead of passing by luck.
    bool ok = !c.ok;
    int heard = 0;
    // No fetch is requested in this test: the handler is added before the first frame, in time for
    // the request the ads object makes itself.
    config->add_fetch_completed(a.manager, [&](const RemoteConfigService::Response& r) { ok = r.ok, ++heard; });
    // A real web request finishes on its own time, so frames are run until the handler is heard.
    // With 600 rounds of 2 ms the sleeps add up to about 1.2 seconds before the loop gives up.
    for (int i = 0; i < 600 && heard == 0; ++i) {
      a.g.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    a.g.frames(2);
    EXPECT_EQ(ok, c.ok) << c.url;
    EXPECT_EQ(read_date::MyAdSettingValue, c.setting) << c.url;
  }
}

// ---------------------------------------------------------------- rate us

TEST(RateUs, ADeclinedPlayerSeesMoreGamesAndTheButtonCallsOnlyTheChecker) {
  // Only a stored 0 counts as declined; both -1 and 1 keep the rate picture and the rate link.
  for (int answer : {-1, 0, 1}) {
    AdsWorld a;
    // Stored before the button is created, since the picture is already checked after its first
    // frame.
    a->settings().set_int(keys::yes_no_rate_us, answer);
    a->add_prefab_from_text("rate_btn", R"({"objects": [{"name": "rate", "components": [
        {"type": "Image", "sprite": "rate_pic"},
        {"type": "Button", "on_click": {"target": {"ref": "rate"}, "component": "SceneObject",
                                        "operation": "set_active", "arg": false}},
        {"type": "rate_us_check", "icon": {"ref": "rate"}, "rate_us": "rate_pic",
         "more_Games": "more_pic"}],
      "children": [{"name": "label", "components": [{"type": "Text", "text": "RATE"}]}]}]})");
    eng::SceneObject* btn = a->instantiate(a->prefab("rate_btn"));
    a.g.frames(1);
    auto* check = btn->get_component<rate_us_check>();
    EXPECT_TRUE(check->text) << "the label among its children";
    EXPECT_EQ(btn->get_component<eng::Image>()->sprite.name, answer == 0 ? "more_pic" : "rate_pic");
    // The links are set after the component has started, so the click has to look them up when it
    // happens.
    ASSERT_TRUE(ads::set_link("rate_us_link", "https://store.example/rate"));
    ASSERT_TRUE(ads::set_link("more_games_link", "https://store.example/more"));
    btn->get_component<eng::Button>()->click();
    // The prefab's own handler would have switched this object off, so its still being active
    // shows that handler did not run.
    EXPECT_TRUE(btn->active_self()) << "the old click handler is gone";
    ASSERT_FALSE(a.http().opened_links().empty());
    EXPECT_EQ(a.http().opened_links().back(),
              answer == 0 ? "https://store.example/more" : "https://store.example/rate");
    const auto& on_click = btn->get_component<eng::Button>()->on_click.calls;
    ASSERT_EQ(on_click.size(), 1u);
    EXPECT_EQ(on_click[0].operation, eng::Name("call_listner"));
  }
}

}  // namespace
