// ad_manager.cpp - interstitial families, banners and rewarded videos.
#include "ads/ad_manager.h"

#include "ads/ad_helpers.h"
#include "ads/ads_count_analytics.h"
#include "ads/korvo_ads.h"
#include "ads/read_date.h"
#include "ads/vanta_ads.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/world.h"
#include "startup/stored_keys.h"

// Turns requests for interstitials, banners and rewarded videos into calls on the ad networks or
// the cross-promotion callbacks. Show requests first need a network; interstitials then pass the
// ad setting and walk a priority list until one entry takes the request. A network with nothing
// ready is told to load, so a later request may succeed, and the walk moves on. The loaded flags
// live in the VantaAds component: this code clears the interstitial and reward flags on showing
// and relies on them being set again elsewhere.
bool AdManager::IsBannerOnScreen = false;
AdCallback AdManager::On_Show_Custom_Interstitial;
AdCallback AdManager::On_Show_Custom_Banner;
AdCallback AdManager::On_Hide_Custom_Banner;

namespace {
constexpr const char* k_Vanta = "Vanta";
constexpr const char* k_Korvo = "Korvo";
constexpr const char* k_Quillo = "Quillo";
// With the fewest ads, every fourth eligible level start shows one.
constexpr int k_level_starts_per_ad = 3;
}  // namespace

AdManager* AdManager::find(eng::World& w) {
  eng::SceneObject* o = ads::find_ads_obj(w);
  return o ? o->get_component<AdManager>() : nullptr;
}

// The sibling components are looked up on each call and may be null, so callers check the result.
VantaAds* AdManager::vanta() const { return get_component<VantaAds>(); }
KorvoAds* AdManager::korvo() const { return get_component<KorvoAds>(); }
bool AdManager::network_up() const { return ads::network_reachable(world()); }

void AdManager::count_ad(const char* kind) {
  if (auto* counter = get_component<Ads_Count_Analytics>()) counter->Push_Ad_Data(kind);
}

void AdManager::InitializeAds() {
  // Drops a count kept from an earlier run, so the level-start cycle begins afresh.
  world().settings().delete_key(keys::CounterForLevelStart);
  if (VantaAds* v = vanta())
    v->InitializeVantaAds();
  else
    eng::log_warning("ADS", "the ads object has no VantaAds; the primary network stays off");
}

// ---------------------------------------------------------------- interstitials

void AdManager::ShowInterstitial(int type) {
  // The number is not range-checked; a value without its own case ends in the default branch of
  // the other overload.
  ShowInterstitial(static_cast<INTERSTITIALTYPE>(type), false);
}

void AdManager::ShowInterstitial(INTERSTITIALTYPE Pr_InitType, bool) {
  if (!network_up()) return;
  const int s = read_date::MyAdSettingValue;
  switch (Pr_InitType) {
    case SettingsInterstitial:
    case ExitInterstitial:
      // Main-menu and pause interstitials need a setting of 2 or more; at 1 they are skipped
      // without even starting a load.
      if (s >= 2) run_family(MainMenuInitPriority, false);
      break;
    case LevelStartInterstitial:
      level_start_interstitial(s);
      break;
    case PauseInterstitial:
      if (s >= 2) run_family(PauseInitPriority, false);
      break;
    case LevelEndInterstitial:
      // The setting is not tested here, so the networks are tried even at 0; only the
      // cross-promotion fallback is then held back, by show_custom_inst().
      run_family(LevelEndInitPriority, true);
      break;
    default:  // SimpleInterstitial and anything larger
      if (s != 0) show_custom_inst();
      break;
  }
}

// Levels below 2 neither show nor count. A positive setting tries an ad on each start. Otherwise
// the stored counter decides: from a cleared key, three starts leave it at 2, 3 and 4, and the
// fourth finds 4 > 3 and runs the family.
void AdManager::level_start_interstitial(int s) {
  if (GameManager::level_no < 2) return;
  eng::Settings& st = world().settings();
  if (s > 0) {
    // Clearing the count here means a later setting of 0 starts a full cycle.
    st.delete_key(keys::CounterForLevelStart);
    run_family(LevelLoadInitPriority, true);
    return;
  }
  if (!st.has_key(keys::CounterForLevelStart)) st.set_int(keys::CounterForLevelStart, 1);
  if (st.get_int(keys::CounterForLevelStart) > k_level_starts_per_ad) {
    st.delete_key(keys::CounterForLevelStart);
    run_family(LevelLoadInitPriority, true);
  }
  // Runs after an ad attempt too: the key was just deleted, so the default 0 gives 1, the same
  // value a fresh cycle starts from, and the next attempt is again four starts later.
  st.set_int(keys::CounterForLevelStart, st.get_int(keys::CounterForLevelStart, 0) + 1);
}

// The first entry that shows an ad ends the walk. With Vanta, Korvo, Server and neither network
// ready, both are told to load and the cross-promotion interstitial is requested. An entry that is
// neither network ends the walk even if no panel is registered, so entries after it are not
// reached; without `skip_quillo` that includes "Quillo". An empty list shows nothing.
void AdManager::run_family(const std::vector<std::string>& order, bool skip_quillo) {
  for (const std::string& entry : order) {
    if (entry == k_Vanta) {
      if (try_vanta()) return;
    } else if (entry == k_Korvo) {
      if (try_korvo()) return;
    } else if (skip_quillo && entry == k_Quillo) {
      continue;
    } else {
      show_custom_inst();
      return;
    }
  }
}

bool AdManager::try_vanta() {
  VantaAds* v = vanta();
  if (!v) return false;
  if (!v->InterstitialBool) {
    v->load(v->InterstitialString);
    return false;
  }
  // Cleared before showing, so the same loaded ad is not offered a second time.
  v->InterstitialBool = false;
  v->show(v->InterstitialString);
  count_ad("vanta");
  return true;
}

// Same contract as try_vanta(): true ends the walk, false means a load was requested or the
// component is absent. Ads shown here are not counted.
bool AdManager::try_korvo() {
  KorvoAds* k = korvo();
  if (!k) return false;
  if (k->is_interstitial_ready()) {
    k->show_interstitial();
    return true;
  }
  k->load_interstitial();
  return false;
}

void AdManager::show_custom_inst() {
  if (read_date::MyAdSettingValue != 0 && On_Show_Custom_Interstitial.registered())
    On_Show_Custom_Interstitial();
}

// ---------------------------------------------------------------- banners

void AdManager::ShowBanner(BANNERTYPE) {
  if (!network_up()) return;
  if (VantaAds* v = vanta()) v->hide_banner();
  if (On_Show_Custom_Banner.registered()) On_Show_Custom_Banner();
}

void AdManager::ShowBannerMainMenu(int) {
  if (!network_up()) return;
  show_service_banner();
}

// The network test comes first, so without a network a banner already on screen is left alone.
void AdManager::ShowBannerInGame(int) {
  if (!network_up()) return;
  HideBanner();
  show_service_banner();
}

void AdManager::show_service_banner() {
  // This also holds back the cross-promotion banner below, not just the network's.
  if (IsQuilloAvailable) return;
  VantaAds* v = vanta();
  if (v && v->BannerBool) {
    IsBannerOnScreen = true;
    v->show_banner_bottom_center();
    return;
  }
  // The load is for a later request; the cross-promotion banner stands in for this one.
  if (v) v->load(v->BannerString);
  if (On_Show_Custom_Banner.registered()) On_Show_Custom_Banner();
}

void AdManager::HideBanner() {
  IsBannerOnScreen = false;
  if (VantaAds* v = vanta()) v->hide_banner();
}

// ---------------------------------------------------------------- rewarded videos

bool AdManager::IsRewardedVideiLoaded_Victory() {
  VantaAds* v = vanta();
  // The loaded flag alone is not enough: a video loaded earlier reads as unavailable once the
  // network is gone.
  return network_up() && v && v->RewardVideoBool;
}

bool AdManager::IsRewardedVideiLoaded_NotEnoughCoins() { return IsRewardedVideiLoaded_Victory(); }

void AdManager::ShowRewardVideoAd_NotEnoughCoins() { show_reward_video(); }
void AdManager::ShowRewardVideoAd_Victory() { show_reward_video(); }

// Repeats the availability test, since the network may have gone after the screen asked. On
// failure the pending button is dropped, so callers must set DoubleCoinsButtonObj again before the
// next try.
void AdManager::show_reward_video() {
  VantaAds* v = vanta();
  if (!network_up() || !v || !v->RewardVideoBool) {
    DoubleCoinsButtonObj.reset();  // no reward is pending
    return;
  }
  // One loaded video serves one showing; until the flag is set again, the offer reads as not
  // loaded.
  v->RewardVideoBool = false;
  v->show(v->RewardVideoString);
  count_ad("reward");
}

// Data and named messages reach these members by the strings given here, so renaming a string
// breaks its users without a compile error. The cast picks the int overload of ShowInterstitial,
// and ShowBanner goes through its int wrapper.
void AdManager::reflect(eng::ClassBuilder<AdManager>& c) {
  c.static_field("IsBannerOnScreen", &AdManager::IsBannerOnScreen)
      .field("IsQuilloAvailable", &AdManager::IsQuilloAvailable)
      .field("MainMenuInitPriority", &AdManager::MainMenuInitPriority)
      .field("LevelLoadInitPriority", &AdManager::LevelLoadInitPriority)
      .field("LevelEndInitPriority", &AdManager::LevelEndInitPriority)
      .field("PauseInitPriority", &AdManager::PauseInitPriority)
      .field("DoubleCoinsButtonObj", &AdManager::DoubleCoinsButtonObj)
      .field("NativeFound", &AdManager::NativeFound)
      .op("InitializeAds", &AdManager::InitializeAds)
      .op("ShowInterstitial", static_cast<void (AdManager::*)(int)>(&AdManager::ShowInterstitial))
      .op("ShowBanner", &AdManager::ShowBanner_int)
      .op("ShowBannerMainMenu", &AdManager::ShowBannerMainMenu)
      .op("ShowBannerInGame", &AdManager::ShowBannerInGame)
      .op("HideBanner", &AdManager::HideBanner)
      .op("IsRewardedVideiLoaded_Victory", &AdManager::IsRewardedVideiLoaded_Victory)
      .op("IsRewardedVideiLoaded_NotEnoughCoins", &AdManager::IsRewardedVideiLoaded_NotEnoughCoins)
      .op("ShowRewardVideoAd_NotEnoughCoins", &AdManager::ShowRewardVideoAd_NotEnoughCoins)
      .op("ShowRewardVideoAd_Victory", &AdManager::ShowRewardVideoAd_Victory)
      .op("RequestNativeAd", &AdManager::RequestNativeAd)
      .op("show_custom_inst", &AdManager::show_custom_inst);
}

ENG_REGISTER(AdManager);
