// korvo_ads.cpp - the second network's interstitials.
#include "ads/korvo_ads.h"

#include "ads/advertising_service.h"
#include "platform/log.h"
#include "platform/world.h"

// Passes interstitial requests to the network that AdvertisingService returns from second(), and
// takes that network's callbacks as its listener. Each request looks the network up again through
// network() and keeps no pointer; without an AdvertisingService the result is null, so requests do
// nothing and readiness is false. InitializeAds has to come first: its success callback asks for
// the first interstitial, and later ones need further load_interstitial calls.
AdNetwork* KorvoAds::network() const {
  auto* ads = world().system<AdvertisingService>();
  return ads ? &ads->second() : nullptr;
}

void KorvoAds::InitializeAds() {
  if (AdNetwork* net = network()) net->initialize(AppKey, world().dev_build(), this, this);
}

bool KorvoAds::is_interstitial_ready() const {
  const AdNetwork* net = network();
  return net && net->is_loaded(InterstitialPlacement);
}

void KorvoAds::show_interstitial() {
  if (AdNetwork* net = network()) net->show(InterstitialPlacement);
}

void KorvoAds::load_interstitial() {
  if (AdNetwork* net = network()) net->load(InterstitialPlacement);
}

void KorvoAds::on_initialization_complete() { load_interstitial(); }

void KorvoAds::on_initialization_failed(std::string_view error, std::string_view message) {
  eng::log_debug("ADS", "Korvo initialisation failed: [{}]: {}", error, message);
}

// Only logs. No retry starts here, so another attempt needs a new load_interstitial call.
void KorvoAds::on_ad_failed_to_load(std::string_view placement, std::string_view error,
                                    std::string_view message) {
  eng::log_debug("ADS", "Korvo {} not loaded: {} - {}", placement, error, message);
}

void KorvoAds::on_show_failure(std::string_view placement, std::string_view error,
                               std::string_view message) {
  eng::log_debug("ADS", "Korvo {} not shown: {} - {}", placement, error, message);
}

void KorvoAds::reflect(eng::ClassBuilder<KorvoAds>& c) {
  c.field("AppKey", &KorvoAds::AppKey)
      .field("InterstitialPlacement", &KorvoAds::InterstitialPlacement)
      .op("InitializeAds", &KorvoAds::InitializeAds)
      .op("load_interstitial", &KorvoAds::load_interstitial)
      .op("show_interstitial", &KorvoAds::show_interstitial);
}

ENG_REGISTER(KorvoAds);
