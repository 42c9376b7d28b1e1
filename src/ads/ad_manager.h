// ad_manager.h - every advertising decision of the game.
//
// AdManager lives on the ads object (tagged "ads_obj", created by the
// start-up scene and kept across scene loads) beside VantaAds (the primary
// network), KorvoAds (the second network), Ads_Count_Analytics and the
// cross-promotion data store. Screens ask it for an interstitial of a kind,
// a banner or a rewarded video; it decides from the ad setting
// (read_date::MyAdSettingValue), the stored counter "CounterForLevelStart"
// and a priority list per interstitial family which network to try, and
// falls back to the game's own cross-promotion interstitial and banner,
// which the cross-promotion panels register in the static callbacks below.
// Every primary-network ad actually shown is counted ("vanta", "reward").
//
// Without internet reachability no interstitial, banner or rewarded video is
// requested, and a rewarded video reads as not loaded.
//
// Reaching it: the named message ShowInterstitial(type) on the ads object,
// or AdManager::find(world) and a direct call. The results screens use
//   IsRewardedVideiLoaded_Victory() / ShowRewardVideoAd_Victory()
// and set DoubleCoinsButtonObj to the offer button whose
// reward_video_interface is paid when the video completes.
#pragma once

#include <string>
#include <vector>

#include "ads/ad_callback.h"
#include "ads/ad_types.h"
#include "platform/object.h"

class VantaAds;
class KorvoAds;

class AdManager : public eng::Behaviour {
 public:
  // A banner of the primary network is showing.
  static bool IsBannerOnScreen;
  // Registered by the cross-promotion panels.
  static AdCallback On_Show_Custom_Interstitial;
  static AdCallback On_Show_Custom_Banner;
  static AdCallback On_Hide_Custom_Banner;

  // While set, the main-menu and in-game banners of the primary network are not shown.
  bool IsQuilloAvailable = true;
  // Network order per interstitial family: "Vanta" the primary network,
  // "Korvo" the second, "Quillo" skipped in the level-load and level-end
  // families, anything else ("Server") the cross-promotion interstitial.
  std::vector<std::string> MainMenuInitPriority{"Vanta", "Korvo", "Server"};
  std::vector<std::string> LevelLoadInitPriority{"Vanta", "Korvo", "Server"};
  std::vector<std::string> LevelEndInitPriority{"Vanta", "Korvo", "Server"};
  std::vector<std::string> PauseInitPriority{"Vanta", "Korvo", "Server"};
  // The rewarded-video button whose reward is pending.
  eng::Ref<eng::SceneObject> DoubleCoinsButtonObj;
  bool NativeFound = false;  // not used

  // The ad manager on the object tagged "ads_obj", or null.
  static AdManager* find(eng::World& w);

  // At start-up once consent is known: clears "CounterForLevelStart" and
  // initialises the primary network.
  void InitializeAds();
  // `DateChecker` has no effect.
  void ShowInterstitial(INTERSTITIALTYPE Pr_InitType, bool DateChecker);
  // The message form: ShowInterstitial(type).
  void ShowInterstitial(int type);
  // Hides the network banner, then shows the cross-promotion banner.
  void ShowBanner(BANNERTYPE type);
  // The primary network's banner at the bottom centre, else the cross-promotion banner.
  void ShowBannerMainMenu(int position);
  void ShowBannerInGame(int position);
  void HideBanner();
  // True when a rewarded video is loaded and the device has a network.
  bool IsRewardedVideiLoaded_Victory();
  bool IsRewardedVideiLoaded_NotEnoughCoins();
  void ShowRewardVideoAd_NotEnoughCoins();
  void ShowRewardVideoAd_Victory();
  void RequestNativeAd() {}
  // The cross-promotion interstitial (ad setting not 0 and a panel registered).
  void show_custom_inst();

  static void reflect(eng::ClassBuilder<AdManager>& c);

 private:
  void ShowBanner_int(int type) { ShowBanner(static_cast<BANNERTYPE>(type)); }
  void level_start_interstitial(int s);
  // Walks a priority list; `skip_quillo` for the level-load and level-end families.
  void run_family(const std::vector<std::string>& order, bool skip_quillo);
  bool try_vanta();
  bool try_korvo();
  void show_service_banner();
  void show_reward_video();
  bool network_up() const;
  void count_ad(const char* kind);
  VantaAds* vanta() const;
  KorvoAds* korvo() const;
};
