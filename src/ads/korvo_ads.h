// korvo_ads.h - the game's wrapper of the second advertising network.
//
// The second network offers interstitials only. This component on the ads
// object initialises it with the game's application key (AppKey, set in the
// ads object's data) when the ads are initialised after the consent answer
// (it answers the same InitializeAds message as the ad manager), loads the
// first interstitial, and lets the ad manager ask whether one is ready, show
// it and ask for another.
#pragma once

#include <string>

#include "ads/ad_network.h"
#include "platform/object.h"

class KorvoAds : public eng::Behaviour, public AdListener {
 public:
  std::string AppKey;
  std::string InterstitialPlacement = "DefaultInterstitial";

  void InitializeAds();
  bool is_interstitial_ready() const;
  void show_interstitial();
  void load_interstitial();

  void on_initialization_complete() override;
  void on_initialization_failed(std::string_view error, std::string_view message) override;
  void on_ad_failed_to_load(std::string_view placement, std::string_view error,
                            std::string_view message) override;
  void on_show_failure(std::string_view placement, std::string_view error,
                       std::string_view message) override;

  static void reflect(eng::ClassBuilder<KorvoAds>& c);

 private:
  AdNetwork* network() const;
};
