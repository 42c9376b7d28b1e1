// vanta_ads.h - the game's wrapper of the primary advertising network.
//
// Sits on the ads object beside the ad manager. It initialises the network
// with the game's id (GameId, set in the ads object's data, never in code),
// keeps one "loaded" flag per placement from the network's callbacks, and
// pays a completed rewarded video to the button that asked for it (the ad
// manager's DoubleCoinsButtonObj, through its reward_video_interface).
#pragma once

#include <string>
#include <string_view>

#include "ads/ad_network.h"
#include "platform/object.h"

class VantaAds : public eng::Behaviour, public AdListener {
 public:
  std::string GameId;
  bool TestingMode = false;  // set at initialisation: a debug build
  std::string InterstitialString = "Interstitial_Android";
  std::string RewardVideoString = "Rewarded_Android";
  std::string BannerString = "Banner_Android";
  bool InterstitialBool = false;
  bool RewardVideoBool = false;
  bool BannerBool = false;

  void InitializeVantaAds();
  // Loads whatever placement is not loaded yet (not called by the game itself).
  void LoadVantaAds();

  // The readiness test: the loaded flag of the interstitial or rewarded
  // placement; any other placement is asked for and reads false.
  bool is_ready(std::string_view placement);
  void load(std::string_view placement);
  void show(std::string_view placement);
  void show_banner_bottom_center();
  void hide_banner();

  // --- the network's listener
  void on_initialization_complete() override;
  void on_initialization_failed(std::string_view error, std::string_view message) override;
  void on_ad_loaded(std::string_view placement) override;
  void on_ad_failed_to_load(std::string_view placement, std::string_view error,
                            std::string_view message) override;
  void on_show_failure(std::string_view placement, std::string_view error,
                       std::string_view message) override;
  void on_show_start(std::string_view placement) override;
  void on_show_click(std::string_view placement) override;
  void on_show_complete(std::string_view placement, ShowCompletionState state) override;

  static void reflect(eng::ClassBuilder<VantaAds>& c);

 private:
  AdNetwork* network() const;
  bool* flag_of(std::string_view placement);
  void pay_pending_reward();
};
