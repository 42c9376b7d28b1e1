// The simulated advertising networks: initialisation, loading with fill and
// delays, the test ad's countdown and close, banners, configuration errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

using adstest::AdsWorld;

// Records every callback as "kind placement detail".
class net_listener_probe : public eng::Behaviour, public AdListener {
 public:
  // Holds the callbacks in order of arrival. Tests compare the whole list when nothing else may
  // have been heard, and use has() when other callbacks do not matter.
  std::vector<std::string> heard;
  void on_initialization_complete() override { heard.push_back("init"); }
  // Only the error code is kept; the longer message is dropped, so the comparisons below do not
  // depend on its wording.
  void on_initialization_failed(std::string_view e, std::string_view) override {
    heard.push_back("init_failed " + std::string(e));
  }
  void on_ad_loaded(std::string_view p) override { heard.push_back("loaded " + std::string(p)); }
  void on_ad_failed_to_load(std::string_view p, std::string_view e, std::string_view) override {
    heard.push_back("load_failed " + std::string(p) + " " + std::string(e));
  }
  void on_show_failure(std::string_view p, std::string_view e, std::string_view) override {
    heard.push_back("show_failed " + std::string(p) + " " + std::string(e));
  }
  void on_show_start(std::string_view p) override { heard.push_back("start " + std::string(p)); }
  void on_show_click(std::string_view p) override { heard.push_back("click " + std::string(p)); }
  void on_show_complete(std::string_view p, ShowCompletionState s) override {
    heard.push_back("complete " + std::string(p) + " " + show_state_name(s));
  }
  bool has(const std::string& s) const { return std::find(heard.begin(), heard.end(), s) != heard.end(); }
};
ENG_REGISTER(net_listener_probe);

struct NetworkTest : ::testing::Test {
  AdsWorld a;
  net_listener_probe* probe = nullptr;
  AdNetwork* net = nullptr;
  // Starts the primary network directly, without the ad manager, with the probe in both listener
  // arguments. The second of waiting lets initialisation answer, and clearing the list afterwards
  // leaves each test with its own callbacks alone.
  void SetUp() override {
    probe = a->create_object("probe")->add_component<net_listener_probe>();
    net = &a.primary();
    net->initialize("app-1", true, probe, probe);
    a.g.seconds(1);
    probe->heard.clear();
  }
};

TEST_F(NetworkTest, LoadsArriveAfterTheLoadDelayOnTheFrameLoop) {
  net->load("Interstitial_Android");
  net->load("Interstitial_Android");  // already under way: one answer
  EXPECT_TRUE(probe->heard.empty()) << "no callback runs inside a call";
  // The load delay is one second: at 0.9 the ad must still be missing, and 0.2 later, at 1.1, it
  // must be there.
  a.g.seconds(0.9);
  EXPECT_FALSE(net->is_loaded("Interstitial_Android"));
  a.g.seconds(0.2);
  EXPECT_TRUE(net->is_loaded("Interstitial_Android"));
  // Comparing the whole list shows that the two load calls gave one answer; has() would not notice
  // a second one.
  EXPECT_EQ(probe->heard, std::vector<std::string>{"loaded Interstitial_Android"});
}

TEST_F(NetworkTest, LoadFailuresNameTheirCause) {
  struct Case {
    const char* what;
    const char* setting;  // stored override, or null
    bool network;
    const char* placement;
    const char* heard;
  };
  const Case cases[] = {
      {"stored no-fill", "adsim_fill_Vanta", true, "Rewarded_Android",
       "load_failed Rewarded_Android NO_FILL"},
      {"no network", nullptr, false, "Rewarded_Android", "load_failed Rewarded_Android NETWORK_ERROR"},
      {"unknown placement", nullptr, true, "Nope", "load_failed Nope INVALID_ARGUMENT"},
  };
  for (const Case& c : cases) {
    // Each row first removes the stored override and sets the network state itself, so the cause
    // from one row cannot leak into the next.
    a->settings().delete_key("adsim_fill_Vanta");
    if (c.setting) a->settings().set_int(c.setting, 0);
    a.http().set_network_available(c.network);
    probe->heard.clear();
    net->load(c.placement);
    a.g.seconds(1.2);
    EXPECT_EQ(probe->heard, std::vector<std::string>{c.heard}) << c.what;
    EXPECT_FALSE(net->is_loaded(c.placement)) << c.what;
  }
}

TEST_F(NetworkTest, AnInterstitialClosesOnlyAfterItsCountdown) {
  net->load("Interstitial_Android");
  a.g.seconds(1.2);
  net->show("Interstitial_Android");
  a.g.frames(2);
  EXPECT_TRUE(probe->has("start Interstitial_Android"));
  EXPECT_FALSE(net->is_loaded("Interstitial_Android")) << "a shown ad is used up";
  eng::SceneObject* screen = a->find("test_ad_screen");
  ASSERT_TRUE(screen);
  eng::SceneObject* close = screen->find_child("close");
  EXPECT_FALSE(close->active_self());
  net->close_ad();  // too early: the ad stays
  a.g.frames(2);
  EXPECT_TRUE(net->is_showing());
  // The ad's clock is real time: a frozen game does not hold it.
  a->set_time_scale(0);
  // Game time stands still from here on, so only a countdown on real time can reach its end and
  // bring up the close button.
  a.g.seconds(5);
  EXPECT_TRUE(close->active_self());
  close->get_component<eng::Button>()->click();
  a.g.frames(2);
  EXPECT_FALSE(net->is_showing());
  EXPECT_TRUE(probe->has("complete Interstitial_Android COMPLETED"));
  EXPECT_EQ(a->find("test_ad_screen"), nullptr);
}

TEST_F(NetworkTest, ARewardedVideoClosedEarlyIsSkippedAndWatchedWholeIsCompleted) {
  for (bool whole : {false, true}) {
    probe->heard.clear();
    net->load("Rewarded_Android");
    a.g.seconds(1.2);
    net->show("Rewarded_Android");
    // Three seconds fall inside the countdown and 15.1 lie past it. Unlike the interstitial above,
    // a rewarded video does close early; the difference shows in the reported state, SKIPPED or
    // COMPLETED, on which payment depends.
    a.g.seconds(whole ? 15.1 : 3);
    net->close_ad();
    a.g.frames(2);
    EXPECT_TRUE(probe->has(std::string("complete Rewarded_Android ") + (whole ? "COMPLETED" : "SKIPPED")));
  }
}

TEST_F(NetworkTest, ShowingWhatIsNotLoadedFailsAndTheTestAdSurvivesSceneLoads) {
  net->show("Interstitial_Android");
  // The failure is reported through the listener on the frame loop, not by the call itself, so a
  // frame must pass before it can be heard.
  a.g.frames(1);
  EXPECT_TRUE(probe->has("show_failed Interstitial_Android NOT_READY"));
  net->load("Interstitial_Android");
  a.g.seconds(1.2);
  net->show("Interstitial_Android");
  // The scene changes while the ad is up. Both the network's showing state and the ad's screen
  // object have to outlive it, or the viewer would lose an ad that still counts as showing.
  ASSERT_TRUE(a->load_scene_now("example_ui"));
  EXPECT_TRUE(net->is_showing());
  EXPECT_TRUE(a->find("test_ad_screen"));
}

TEST_F(NetworkTest, AutoCloseFinishesTheAdWhenItsCountdownEnds) {
  // With this setting stored no close_ad() call is needed: 15.2 seconds reach just past the
  // countdown, and the ad ends as COMPLETED.
  a->settings().set_int("adsim_auto_close", 1);
  net->load("Rewarded_Android");
  a.g.seconds(1.2);
  net->show("Rewarded_Android");
  a.g.seconds(15.2);
  EXPECT_FALSE(net->is_showing());
  EXPECT_TRUE(probe->has("complete Rewarded_Android COMPLETED"));
}

TEST_F(NetworkTest, TheBannerShowsOnceLoadedAndHidesWithoutUnloading) {
  // Asked for before it is loaded, the banner stays hidden; the test asks again once the load has
  // arrived.
  net->show_banner("Banner_Android");
  EXPECT_FALSE(net->banner_visible());
  net->load("Banner_Android");
  a.g.seconds(1.2);
  net->show_banner("Banner_Android");
  EXPECT_TRUE(net->banner_visible());
  net->hide_banner();
  EXPECT_FALSE(net->banner_visible());
  // An interstitial is used up by being shown, but a banner stays loaded, so the second show below
  // needs no new load.
  EXPECT_TRUE(net->is_loaded("Banner_Android"));
  net->show_banner("Banner_Android");
  EXPECT_TRUE(net->banner_visible());
}

TEST(AdNetworkSetup, AnEmptyAppIdFailsInitialisationWithTheWrappersLine) {
  AdsWorld a;
  // The id is emptied after the ads object is made but before InitializeAds, which passes it on to
  // the network.
  a.vanta->GameId = "";
  // Lines logged while the world was being made are dropped, so the check below can match only
  // what initialisation wrote.
  eng::logging::clear_capture();
  a.manager->InitializeAds();
  a.g.seconds(1);
  EXPECT_FALSE(a.primary().is_initialized());
  EXPECT_TRUE(eng::logging::captured_contains("Init Failed: [INVALID_ARGUMENT]: the application id is empty"));
}

TEST(AdNetworkSetup, ABadConfigurationLeavesNoPlacementsAndSaysWhere) {
  AdsWorld a;
  eng::logging::clear_capture();
  EXPECT_FALSE(a.service().configure_from_text("{ not json", "cfg.json"));
  EXPECT_TRUE(eng::logging::captured_contains("ADS: cfg.json: not a JSON object"));
  // This text is a JSON object, so it is accepted in spite of its faults, and each fault costs
  // only its own part. The load time given as text falls back to 1.0, the placement without an id
  // is dropped, leaving one of two, and the absent Korvo section leaves that network with no
  // placements.
  EXPECT_TRUE(a.service().configure_from_text(
      R"({"networks": {"Vanta": {"load_seconds": "soon", "placements": [{"id": "I"}, {"x": 1}]}}})",
      "cfg.json"));
  EXPECT_TRUE(eng::logging::captured_contains("cfg.json/networks/Vanta/load_seconds: not a number"));
  EXPECT_TRUE(eng::logging::captured_contains("cfg.json/networks/Korvo: missing"));
  ASSERT_EQ(a.primary().config().placements.size(), 1u);
  EXPECT_EQ(a.primary().config().load_seconds, 1.0f);
  EXPECT_TRUE(a.second().config().placements.empty());
}

}  // namespace
