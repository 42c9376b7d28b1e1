// Start-up: stored defaults, consent, the loading bar and the held menu load.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <variant>

#include <unistd.h>

#include "ads/advertising_service.h"
#include "game_test_world.h"
#include "platform/ui.h"
#include "startup/fake_loading.h"
#include "startup/game_manager1.h"
#include "startup/preloadingscene.h"

namespace {

using gametest::GameWorld;
using Stored = eng::Settings::Stored;

// Stands in for the ad manager on the ads object and the click player on the camera.
class startup_ad_probe : public eng::Behaviour {
 public:
  int initialized = 0;
  int clicks = 0;
  void InitializeAds() { ++initialized; }
  void Click() { ++clicks; }
  static void reflect(eng::ClassBuilder<startup_ad_probe>& c) {
    c.op("InitializeAds", &startup_ad_probe::InitializeAds).op("Click", &startup_ad_probe::Click);
  }
};
ENG_REGISTER(startup_ad_probe);

// A start-up scene with the scene flags under test and probes for the ads
// object and the camera.
std::string startup_scene(bool no_increase, bool direct_rate_us) {
  // The order of the objects matters: a later test edits objects[4] and its first component, so
  // "pre" has to stay fifth. The dialog and the loading panel begin inactive, so finding either
  // one active later shows that start-up turned it on.
  nlohmann::json scene = {{"objects", nlohmann::json::array({
      {{"name", "cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "startup_ad_probe"}}}}},
      {{"name", "ads"}, {"tag", "ads_obj"}, {"components", {{{"type", "startup_ad_probe"}}}}},
      {{"name", "dialog"}, {"active", false}},
      {{"name", "loading"}, {"active", false}},
      {{"name", "pre"},
       {"components",
        {{{"type", "preloadingscene"},
          {"doNotIncreaseCoins", no_increase},
          {"can_show_direct_rate_us", direct_rate_us},
          {"ads_obj", {{"ref", "ads"}}},
          {"dialog", {{"ref", "dialog"}}},
          {"loading_panel", {{"ref", "loading"}}}}}}}})}};
  return scene.dump();
}

// These statics belong to the classes and outlive a GameWorld. Zeroing the volumes first means
// that a later 0.5 must have come from start-up.
void reset_statics() {
  GameManager1::sound_volume = GameManager1::music_volume = 0;
  preloadingscene::ignore_country = false;
}

TEST(Preloading, FirstRunInAReleaseBuildWritesEveryDefault) {
  reset_statics();
  GameWorld g;
  ASSERT_TRUE(g->load_scene_now("preloading"));
  g.frames(1);
  const std::string zeros(61, '0');
  // The comparison covers the type as well as the value: 6.f does not match an int 6. The
  // "consent" key here is separate from "PlayerConsent", which is first written when the player
  // answers.
  const std::vector<std::pair<std::string, Stored>> expected = {
      {"level_no_1_fail_count", 1}, {"level_no_2_fail_count", 1}, {"level_no_3_fail_count", 1},
      {"level_no_4_fail_count", 1}, {"level_no_5_fail_count", 1},
      {"stars_value1", zeros},      {"stars_value2", zeros},      {"stars_value3", zeros},
      {"tutorial", 0},              {"weapons_unlocked_1", 1},
      {"Quillo_ad_count", 1},       {"Vanta_ad_count", 1},        {"Home_ad_count", 1},
      {"Reward_ad_count", 1},       {"level_start_count", 1},     {"consent", -1},
      {"which_country", std::string()}, {"fake_loading_time_factor", 6.f},
      {"total_coins", 10},          {"level_end_total_fps", 60.f},
      {"air_strike_count", 2},      {"medic_pack_count", 3},      {"yes_no_rate_us", -1},
      {"sound_value", 0.5f},        {"music_value", 0.5f},        {"grenade_count", 2},
      {"tut", 0},                   {"rate_us_pressed", 0},       {"sen_value", 0.5f}};
  const auto& all = g->settings().all();
  for (const auto& [key, value] : expected) {
    auto it = all.find(key);
    ASSERT_NE(it, all.end()) << key;
    EXPECT_EQ(it->second, value) << key;
  }
  // Nothing else is written at start-up: no consent answer yet, no rockets.
  EXPECT_EQ(all.size(), expected.size());
  EXPECT_FALSE(g->settings().has_key("rocket_count"));
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.5f);
  EXPECT_FLOAT_EQ(GameManager1::music_volume, 0.5f);
  EXPECT_TRUE(g.obj("Canvas/dialog")->active_self());
  EXPECT_FALSE(g.obj("Canvas/loading_panel")->active_self());
}

TEST(Preloading, FirstRunCoinsAndRateUsFollowTheBuildAndTheSceneFlags) {
  struct Case {
    bool dev, no_increase, direct;
    int coins, rate_us;
    bool ignore_country;
  };
  // A release build gives 10 coins whatever the flag says; a dev build gives 999999, or 20 with
  // doNotIncreaseCoins. The rate-us value is 1 with can_show_direct_rate_us and -1 without, and
  // ignore_country follows the build.
  const Case cases[] = {
      {false, false, false, 10, -1, false}, {false, true, true, 10, 1, false},
      {true, false, false, 999999, -1, true}, {true, true, true, 20, 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "dev " << k.dev << " few coins " << k.no_increase);
    // Otherwise ignore_country would stay true from the third case and let the fourth pass without
    // start-up setting it.
    reset_statics();
    GameWorld g(":memory:", k.dev);
    ASSERT_TRUE(g->add_scene_from_text(startup_scene(k.no_increase, k.direct), "startup"));
    g.frames(1);
    EXPECT_EQ(g->settings().get_int("total_coins"), k.coins);
    EXPECT_EQ(g->settings().get_int("yes_no_rate_us"), k.rate_us);
    EXPECT_EQ(preloadingscene::ignore_country, k.ignore_country);
  }
}

TEST(Preloading, TheConsentAnswerReachesTheAdvertisingServiceAndStartsLoading) {
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    GameWorld g;
    ASSERT_TRUE(g->add_scene_from_text(startup_scene(false, false), "startup"));
    g.frames(1);
    auto* ads = g.find<startup_ad_probe>("ads");
    EXPECT_TRUE(g.obj("dialog")->active_self());
    EXPECT_EQ(ads->initialized, 0) << "advertising before an answer";
    g.find<preloadingscene>("pre")->yes_consent(answer);
    EXPECT_EQ(ads->initialized, 1);
    const auto* gdpr = g->system<AdvertisingService>()->metadata("gdpr");
    ASSERT_NE(gdpr, nullptr);
    ASSERT_NE(gdpr->get("consent"), nullptr);
    EXPECT_EQ(*gdpr->get("consent"), answer ? "true" : "false");
    // The fallback -9 is neither answer, so a key that was not written fails here instead of
    // passing for 0.
    EXPECT_EQ(g->settings().get_int("PlayerConsent", -9), answer);
    EXPECT_FALSE(g.obj("dialog")->active_self());
    EXPECT_TRUE(g.obj("loading")->active_self());
    EXPECT_EQ(g.find<startup_ad_probe>("cam")->clicks, 1);
  }
}

TEST(Preloading, WithoutAnAdsObjectStartUpStillLoads) {
  GameWorld g;
  auto scene = nlohmann::json::parse(startup_scene(false, false));
  // Index 4 is the "pre" object of startup_scene. Just its reference is cleared; the ads object
  // stays in the scene, so the zero count at the end shows that start-up does not find it some
  // other way.
  scene["objects"][4]["components"][0]["ads_obj"] = nullptr;
  ASSERT_TRUE(g->add_scene_from_text(scene.dump(), "startup"));
  g.frames(1);
  g.find<preloadingscene>("pre")->yes_consent(1);
  EXPECT_TRUE(g.obj("loading")->active_self());
  EXPECT_EQ(g.find<startup_ad_probe>("ads")->initialized, 0);
}

TEST(Preloading, TheMenuActivatesOnlyAfterTheAnswerAndAFullBar) {
  GameWorld g;
  ASSERT_TRUE(g->load_scene_now("preloading"));
  g.seconds(30);  // the prompt may stay open for as long as the player likes
  EXPECT_EQ(g->active_scene(), "preloading");
  g.find<preloadingscene>("preloading")->yes_consent(1);
  // Measured from the answer, since the 30 s of waiting must not count toward the bar. The loop
  // gives up after 10 s, so a switch that does not happen fails the assertion instead of hanging.
  const double answered = g->time().time;
  while (g->active_scene() == "preloading" && g->time().time < answered + 10) g.frames(1);
  ASSERT_EQ(g->active_scene(), "main_menu");
  // The bar runs 5 s from the frame after the answer; the switch follows in that frame.
  EXPECT_GE(g->time().time - answered, 5.0);
  // 2.5 frames of 1/60 s are about 0.042 s: two frames late still passes, a third fails.
  EXPECT_LT(g->time().time - answered, 5.0 + 2.5 / 60);
}

TEST(Preloading, TheBarFillsOverItsTimeAndRestartsWhenShownAgain) {
  GameWorld g;
  ASSERT_TRUE(g->load_scene_now("preloading"));
  g.frames(1);
  auto* bar = g.find<eng::Image>("Canvas/loading_panel/bar");
  auto* panel = g.obj("Canvas/loading_panel");
  auto* fake = panel->get_component<fake_loading>();
  fake->preloadingscene_script.reset();  // keep the menu away: only the bar is under test
  panel->set_active(true);
  EXPECT_EQ(bar->image_type, eng::ImageType::filled);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0);
  g.frames(150);
  // 150 frames at 60 per second are 2.5 s of the 5 s load, so 0.5. One frame adds 1/300, about
  // 0.0033, so the tolerance of 0.001 catches a single frame too many or too few.
  EXPECT_NEAR(bar->fill_amount, 0.5f, 1e-3);
  panel->set_active(false);
  panel->set_active(true);
  EXPECT_FLOAT_EQ(bar->fill_amount, 0);
  EXPECT_TRUE(fake->canRun);
  // A zero time fills the bar at once instead of dividing by it.
  fake->timeToLoad = 0;
  panel->set_active(false);
  panel->set_active(true);
  g.frames(1);
  EXPECT_FLOAT_EQ(bar->fill_amount, 1);
  EXPECT_FALSE(fake->canRun);
}

TEST(Preloading, ASecondStartUpChangesNoKeyButWeaponOne) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("sniper_second_startup_" + std::to_string(::getpid()) + ".db"))
          .string();
  // The side files go along with the database, since one left by an aborted run could bring old
  // keys back, and this would no longer be a first start.
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
  std::unordered_map<std::string, Stored> before;
  {
    // The inner scope closes the first world and its settings before the second opens the same
    // file, so what carries over is what reached the disk.
    GameWorld first(path);
    ASSERT_TRUE(first->load_scene_now("preloading"));
    first.frames(1);
    first.find<preloadingscene>("preloading")->yes_consent(0);
    // What a few sessions of play leave behind, including odd values.
    eng::Settings& s = first->settings();
    s.set_int("total_coins", 4321);
    s.set_int("weapons_unlocked_1", 0);
    s.set_float("sound_value", 0.9f);
    s.set_int("tut", 4);
    s.set_int("yes_no_rate_us", 0);
    s.set_string("air_strike_count", "many");  // a string where an int belongs
    s.set_int("medic_pack_count", -3);
    s.set_int("rocket_count", 5);
    before = s.all();
  }
  GameWorld second(path);
  ASSERT_TRUE(second->load_scene_now("preloading"));
  second.frames(1);
  auto after = second->settings().all();
  // Start-up puts the stored 0 back to 1. The key is then taken out of both copies so that the
  // rest can be compared as a whole, types included: "many" stays a string and -3 stays negative.
  EXPECT_EQ(after.at("weapons_unlocked_1"), Stored(1));
  after.erase("weapons_unlocked_1");
  before.erase("weapons_unlocked_1");
  EXPECT_EQ(after, before);
  // The question was answered last time: no prompt, the bar runs at once.
  EXPECT_FALSE(second.obj("Canvas/dialog")->active_self());
  EXPECT_TRUE(second.obj("Canvas/loading_panel")->active_self());
  second.seconds(5.1);
  EXPECT_EQ(second->active_scene(), "main_menu");
  // The world has to let go of the file before it is deleted, so it is destroyed here and not at
  // the end of the test.
  second.w.reset();
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
}

TEST(Preloading, AStoredAnswerOfTheWrongTypeStillCountsAsAnswered) {
  GameWorld g;
  // Written before the scene loads, so that start-up meets it. The presence of the key is what
  // counts: the text matches neither 1 nor 0, yet the prompt stays closed and the text is left as
  // it was.
  g->settings().set_string("PlayerConsent", "yes");
  ASSERT_TRUE(g->load_scene_now("preloading"));
  g.frames(1);
  EXPECT_FALSE(g.obj("Canvas/dialog")->active_self());
  EXPECT_TRUE(g.obj("Canvas/loading_panel")->active_self());
  EXPECT_EQ(g->settings().get_string("PlayerConsent"), "yes");
}

}  // namespace
