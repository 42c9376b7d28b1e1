// The ad manager: which interstitial shows for each request and ad setting,
// the level-start pacing, the priority lists, counting, banners, rewarded
// videos and their payment, and the no-network rule.
#include <gtest/gtest.h>

#include "ads/banner_handler_script.h"
#include "ads/custom_banner_timer.h"
#include "ads/reward_video_interface.h"
#include "ads_fixture.h"
#include "startup/stored_keys.h"

namespace {

using adstest::AdsWorld;
using adstest::xpromo_probe;

// The probe class is defined in ads_fixture.h, which several test sources include; its
// registration stands here, in a single source file.
ENG_REGISTER(xpromo_probe);

// Each test gets its own world, and building it resets the process-wide ad statics. The probe is
// added in SetUp, after that reset, because the reset clears the callback lists that the probe's
// on_enable fills. Registered earlier, its counters would stay at 0.
struct AdManagerTest : ::testing::Test {
  AdsWorld a;
  xpromo_probe* xpromo = nullptr;
  void SetUp() override { xpromo = a->create_object("xpromo")->add_component<xpromo_probe>(); }
  // What one request showed: "vanta", "korvo", "server" or "".
  std::string request(INTERSTITIALTYPE type) {
    // The three counters are read before the request and compared after it, so ads shown earlier
    // in the same test do not disturb the answer.
    int v = a.primary().shows_started(), k = a.second().shows_started(), x = xpromo->interstitials;
    a.manager->ShowInterstitial(type, true);
    a.g.frames(1);
    std::string shown = a.primary().shows_started() > v   ? "vanta"
                        : a.second().shows_started() > k ? "korvo"
                        : xpromo->interstitials > x      ? "server"
                                                         : "";
    // Let the viewer finish and the networks load again.
    for (AdNetwork* n : {&a.primary(), &a.second()})
      if (n->is_showing()) a.watch_and_close(*n);
    // Showing an ad uses it up. Both networks are asked again here, and the two seconds outlast
    // their load delay, so one test can make many requests, each with ads ready where the fill
    // settings allow it.
    a.vanta->LoadVantaAds();
    a.korvo->load_interstitial();
    a.g.seconds(2);
    return shown;
  }
};

TEST_F(AdManagerTest, EachRequestFollowsTheAdSetting) {
  struct Case {
    int setting;
    INTERSTITIALTYPE type;
    const char* shown;
  };
  // At setting 0 just the level-end row shows an ad. SimpleInterstitial at setting 1 goes to the
  // cross-promotion although the networks have had time to load, and so does the last row, which
  // casts a bare number to the type.
  const Case cases[] = {
      {0, SettingsInterstitial, ""},    {0, ExitInterstitial, ""},
      {0, PauseInterstitial, ""},       {0, LevelEndInterstitial, "vanta"},
      {0, SimpleInterstitial, ""},      {1, SettingsInterstitial, ""},
      {1, PauseInterstitial, ""},       {1, SimpleInterstitial, "server"},
      {2, SettingsInterstitial, "vanta"}, {2, ExitInterstitial, "vanta"},
      {3, PauseInterstitial, "vanta"},  {2, static_cast<INTERSTITIALTYPE>(9), "server"},
  };
  a.start_ads(0);
  for (const Case& c : cases) {
    // The setting is written straight into the static before each request, so one world serves all
    // rows; start_ads also writes it, but once, before the loop.
    read_date::MyAdSettingValue = c.setting;
    EXPECT_EQ(request(c.type), c.shown) << "setting " << c.setting << " type " << int(c.type);
  }
}

TEST_F(AdManagerTest, WithTheFewestAdsEveryFourthEligibleLevelStartShowsOne) {
  a.start_ads(0);
  GameManager::level_no = 1;
  EXPECT_EQ(request(LevelStartInterstitial), "") << "level 1 never shows one";
  EXPECT_FALSE(a->settings().has_key(keys::CounterForLevelStart));
  std::vector<std::string> shown;
  std::vector<int> counter;
  // The counter, traced at setting 0: a missing key behaves like 1, so level 2 stores 2, level 3
  // stores 3 and level 4 stores 4. Level 5 shows the ad and puts the counter back to 1, and level
  // 6 stores 2, one step into the next round of four.
  for (int level : {2, 3, 4, 5, 6}) {
    GameManager::level_no = level;
    shown.push_back(request(LevelStartInterstitial));
    counter.push_back(a->settings().get_int(keys::CounterForLevelStart));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "", "", "vanta", ""}));
  EXPECT_EQ(counter, (std::vector<int>{2, 3, 4, 1, 2}));
}

TEST_F(AdManagerTest, WithSettingOneEveryLevelStartFromLevelTwoShowsOneAndClearsTheCounter) {
  a.start_ads(1);
  for (int level : {2, 3, 4}) {
    GameManager::level_no = level;
    EXPECT_EQ(request(LevelStartInterstitial), "vanta") << level;
    // The key is removed, not set to 0. As the test above shows, a missing key begins a full
    // round, so a later change to setting 0 would start with three level starts without an ad.
    EXPECT_FALSE(a->settings().has_key(keys::CounterForLevelStart));
  }
}

TEST_F(AdManagerTest, FamiliesFallThroughTheNetworksToTheCrossPromotion) {
  // Neither network fills: the request is passed down the list, each
  // network is asked to load, and the cross-promotion interstitial shows.
  a->settings().set_int("adsim_fill_Vanta", 0);
  // Both overrides are stored before start_ads, so that the very first loads already come back
  // empty; an ad loaded earlier would still be shown.
  a->settings().set_int("adsim_fill_Korvo", 0);
  a.start_ads(2);
  EXPECT_EQ(request(SettingsInterstitial), "server");
  // The second network alone fills: it is next in the list.
  a->settings().delete_key("adsim_fill_Korvo");
  // With its override gone Korvo can load one ad here, while Vanta still has none.
  a.korvo->load_interstitial();
  a.g.seconds(2);
  // The no-fill override returns only after the ad has arrived. The loaded ad stays ready for the
  // next request, but the reload at the end of request() gets nothing, so the last check finds
  // both networks empty.
  a->settings().set_int("adsim_fill_Korvo", 0);
  EXPECT_EQ(request(PauseInterstitial), "korvo");
  // With the fewest ads the cross-promotion is not allowed.
  read_date::MyAdSettingValue = 0;
  // Level end is the type that does show a network ad at setting 0, so the empty answer comes from
  // the networks having nothing and not from the type being switched off.
  EXPECT_EQ(request(LevelEndInterstitial), "");
}

TEST_F(AdManagerTest, QuilloIsSkippedOnlyInTheLevelLoadAndLevelEndFamilies) {
  a->settings().set_int("adsim_fill_Vanta", 0);
  a->settings().set_int("adsim_fill_Korvo", 0);
  a.start_ads(2);
  // Both families get the same two entries, and Vanta cannot fill. The level-end family passes
  // over Quillo, fails on Vanta and runs off the end of its list; SettingsInterstitial, served
  // from the main-menu list, gives the cross-promotion instead.
  a.manager->LevelEndInitPriority = {"Quillo", "Vanta"};
  a.manager->MainMenuInitPriority = {"Quillo", "Vanta"};
  EXPECT_EQ(request(LevelEndInterstitial), "") << "a list that ends without an ad shows nothing";
  EXPECT_EQ(request(SettingsInterstitial), "server");
}

TEST_F(AdManagerTest, ShownAdsAreCountedFromTheStoredCountBeforeThem) {
  a.start_ads(2);
  a->settings().delete_key(keys::Vanta_ad_count);  // a first ad on this install
  const std::string event = a.obj->get_component<Get_Data_From_Server>()->account_name_is + "_For_Vanta";
  ASSERT_EQ(request(SettingsInterstitial), "vanta");
  const AnalyticsService::Event* e = a.analytics().last(event);
  // last() gives a pointer that is empty when no such event was sent, so it is checked before it
  // is read.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->int_param("_Ad_count"), 0);
  EXPECT_EQ(a->settings().get_int(keys::Vanta_ad_count), 1);
  // The event carries the count as it was before the ad, the store the count after it: the first
  // ad sends 0 and stores 1, the second sends 1 and stores 2.
  ASSERT_EQ(request(SettingsInterstitial), "vanta");
  EXPECT_EQ(a.analytics().last(event)->int_param("_Ad_count"), 1);
  EXPECT_EQ(a->settings().get_int(keys::Vanta_ad_count), 2);
}

TEST_F(AdManagerTest, WithoutTheDataStoreTheAdStillShowsButNothingIsCounted) {
  a.start_ads(2);
  a->destroy(a.obj->get_component<Get_Data_From_Server>());
  a.g.frames(1);
  // A count other than 0 tells a counter left alone from one that was reset or started afresh.
  a->settings().set_int(keys::Vanta_ad_count, 5);
  EXPECT_EQ(request(SettingsInterstitial), "vanta");
  EXPECT_EQ(a->settings().get_int(keys::Vanta_ad_count), 5);
  // The list holds what was sent since the world was made, so this also shows that start-up sent
  // no event.
  EXPECT_TRUE(a.analytics().events().empty());
}

TEST_F(AdManagerTest, WithoutNetworkNothingIsRequested) {
  a.start_ads(2);
  // The network goes away after start_ads, when the ads are already loaded. The empty answers
  // below therefore come from the network check and not from a lack of ads.
  a.http().set_network_available(false);
  EXPECT_EQ(request(SettingsInterstitial), "");
  EXPECT_EQ(request(LevelEndInterstitial), "");
  EXPECT_TRUE(a.vanta->RewardVideoBool) << "the video is loaded...";
  EXPECT_FALSE(a.manager->IsRewardedVideiLoaded_Victory()) << "...but cannot be offered";
  a.manager->ShowBannerMainMenu(0);
  EXPECT_FALSE(a.primary().banner_visible());
  EXPECT_EQ(xpromo->banners, 0);
}

TEST_F(AdManagerTest, TheMainMenuBannerIsTheNetworksOnceLoadedElseTheCrossPromotion) {
  a.start_ads(2);
  a.manager->ShowBannerMainMenu(0);  // not loaded yet: asked for, cross-promotion instead
  EXPECT_EQ(xpromo->banners, 1);
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
  // The call above asked for the banner, and 1.2 seconds is a little more than the one-second load
  // delay.
  a.g.seconds(1.2);
  EXPECT_TRUE(a.vanta->BannerBool);
  a.manager->ShowBannerInGame(0);
  EXPECT_TRUE(AdManager::IsBannerOnScreen);
  EXPECT_TRUE(a.primary().banner_visible());
  a.manager->HideBanner();
  EXPECT_FALSE(AdManager::IsBannerOnScreen);
  EXPECT_FALSE(a.primary().banner_visible());
  // The banner is still loaded, since hiding does not unload it. With this flag set the call shows
  // neither it nor the cross-promotion, whose count stays at 1.
  a.manager->IsQuilloAvailable = true;
  a.manager->ShowBannerMainMenu(0);
  EXPECT_FALSE(a.primary().banner_visible());
  EXPECT_EQ(xpromo->banners, 1);
}

// ---------------------------------------------------------------- rewarded videos

struct RewardTest : AdManagerTest {
  reward_video_interface* offer = nullptr;
  void SetUp() override {
    AdManagerTest::SetUp();
    // A starting stock of 3 makes one payment visible as 4 and a double payment as 5.
    a->settings().set_int(keys::medic_pack_count, 3);
    eng::SceneObject* button = a->create_object("medic_offer");
    offer = button->add_component<reward_video_interface>();
    offer->ifMedicKit = true;
    a.start_ads(2);
  }
  // Presses the offer and closes the video after 15.1 seconds, past its countdown, or after 2,
  // well inside it. The ASSERT leaves only this helper when it fails, so the calling test still
  // runs its own checks.
  void watch(bool whole) {
    offer->double_coins_pressed();
    a.g.frames(2);
    ASSERT_TRUE(a.primary().is_showing());
    a.g.seconds(whole ? 15.1 : 2);
    a.primary().close_ad();
    a.g.frames(2);
  }
};

TEST_F(RewardTest, AVideoWatchedToTheEndPaysThePendingOfferOnce) {
  watch(true);
  EXPECT_EQ(a->settings().get_int(keys::medic_pack_count), 4);
  // Payment also clears the pending button; left in place, it would mark the offer as still
  // waiting to be paid.
  EXPECT_FALSE(a.manager->DoubleCoinsButtonObj);
  EXPECT_EQ(a.analytics().count(a.obj->get_component<Get_Data_From_Server>()->account_name_is +
                                "_For_Reward"), 1);
  // An interstitial watched to the end afterwards pays nothing.
  a.manager->DoubleCoinsButtonObj = offer->object();
  // The offer has just been made pending again by hand, and request() watches the interstitial to
  // its end, so the kind of ad is the one thing that keeps the stock at 4.
  request(SettingsInterstitial);
  EXPECT_EQ(a->settings().get_int(keys::medic_pack_count), 4);
}

TEST_F(RewardTest, AVideoClosedEarlyPaysNothingAndTheNextOneLoads) {
  watch(false);
  EXPECT_EQ(a->settings().get_int(keys::medic_pack_count), 3);
  // The early close used the video up. The test itself asks for no new one, so a video that is
  // ready after this wait was requested by the ads code on its own.
  a.g.seconds(1.2);
  EXPECT_TRUE(a.manager->IsRewardedVideiLoaded_Victory()) << "offers can show again";
}

TEST_F(RewardTest, AnOfferWithoutALoadedVideoClearsThePendingButton) {
  a->settings().set_int("adsim_fill_Vanta", 0);
  // start_ads has already loaded a video, so the flag is cleared by hand; the no-fill override
  // above keeps a new load from setting it again.
  a.vanta->RewardVideoBool = false;
  a.manager->DoubleCoinsButtonObj = a.obj;
  a.manager->ShowRewardVideoAd_Victory();
  EXPECT_FALSE(a.manager->DoubleCoinsButtonObj);
  EXPECT_FALSE(a.primary().is_showing());
  // Pressed with no video (or no network), the offer is not left waiting to
  // be paid by a video some other screen shows later.
  for (bool network : {true, false}) {
    // With the network on, the missing video is the cause; with it off, the network is missing as
    // well. The pending button must be cleared in both cases.
    a.http().set_network_available(network);
    offer->double_coins_pressed();
    EXPECT_FALSE(a.manager->DoubleCoinsButtonObj) << network;
  }
}

// ---------------------------------------------------------------- banner policy

TEST_F(AdManagerTest, ADefaultBannerPanelShowsOnlyTheCrossPromotionAndNeverChecks) {
  a.start_ads(2);
  eng::SceneObject* panel = a->create_object("panel");
  // The panel stays inactive while its options are set, so that its activation below already sees
  // them.
  panel->set_active(false);
  auto* policy = panel->add_component<BannerHandlerScript>();
  policy->MyBannerOption = BANNEROPTION::ShowBanner;
  policy->MyBannerTypeToShow = BANNERTYPE::DefaultBanner;
  panel->set_active(true);
  EXPECT_EQ(xpromo->banners, 1);
  EXPECT_FALSE(policy->IsQuillo);
  // A hundred frames is more than two of the forty-frame periods used in the next test, yet count
  // still stands at its full 40.
  a.g.frames(100);
  EXPECT_EQ(policy->count, 40);
  EXPECT_FALSE(a.primary().banner_visible());
}

TEST_F(AdManagerTest, AMainMenuPanelChecksEveryFortiethFrameWhoseBannerShows) {
  a.start_ads(2);
  // The panel starts inactive, so its policy does not run before the network banner has loaded.
  // The strip starts inactive too, which makes its active state the sign that the cross-promotion
  // banner has started.
  a->add_prefab_from_text("banner_panel", R"({"objects": [
    {"name": "panel", "active": false, "components": [
      {"type": "BannerHandlerScript", "MyBannerOption": "ShowBanner",
       "MyBannerTypeToShow": "MainMenuBanner", "banner_script": {"ref": "panel/banner"}}],
     "children": [{"name": "banner", "components": [
       {"type": "custom_banner_timer", "banner_obj": {"ref": "panel/banner/strip"},
        "CanShowCustomBanner": false}],
       "children": [{"name": "strip", "active": false}]}]}]})");
  eng::SceneObject* panel = a->instantiate(a->prefab("banner_panel"));
  auto* policy = panel->get_component<BannerHandlerScript>();
  auto* banner = panel->find_child("banner")->get_component<custom_banner_timer>();
  eng::SceneObject* strip = panel->find_child("banner/strip");
  a.vanta->load(a.vanta->BannerString);
  a.g.seconds(1.2);
  banner->CanShowCustomBanner = true;
  panel->set_active(true);
  EXPECT_TRUE(a.primary().banner_visible()) << "the network banner is loaded";
  // Forty frames make up one checking period, so one check falls within them.
  a.g.frames(40);
  EXPECT_FALSE(strip->active_self()) << "a network banner on screen keeps the cross-promotion off";
  // Hiding through the manager leaves the panel active, so its next check, at most forty frames
  // on, finds no network banner.
  a.manager->HideBanner();
  a.g.frames(40);
  EXPECT_TRUE(strip->active_self()) << "without one the cross-promotion banner starts";
  policy->CanDoCHeck = false;
  panel->set_active(false);
  EXPECT_FALSE(a.primary().banner_visible());
}

}  // namespace
