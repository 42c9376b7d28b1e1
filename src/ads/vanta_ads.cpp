// vanta_ads.cpp - loaded flags, initialisation and rewarded-video payment.
#include "ads/vanta_ads.h"

#include "ads/ad_manager.h"
#include "ads/advertising_service.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Passes load and show requests to the primary network and turns its callbacks into loaded flags,
// new loads and reward payments. Initialisation registers this object as the listener; once it
// completes, the interstitial and rewarded placements are requested. A load ends in on_ad_loaded
// or on_ad_failed_to_load, which set or clear the matching flag. A finished rewarded video is paid
// through the ad manager's pending button and then loaded again.
const eng::Name k_VideoAdCompleted{"VideoAdCompleted"};
}

// Fetched from the world on each call instead of being stored; null when no AdvertisingService is
// installed, which callers must test.
AdNetwork* VantaAds::network() const {
  auto* ads = world().system<AdvertisingService>();
  return ads ? &ads->primary() : nullptr;
}

// Returns a pointer into this object's own fields so that the load callbacks can write the flag in
// place. A placement that matches none of the three configured names gives null, and the callbacks
// then change nothing.
bool* VantaAds::flag_of(std::string_view placement) {
  if (placement == InterstitialString) return &InterstitialBool;
  if (placement == RewardVideoString) return &RewardVideoBool;
  if (placement == BannerString) return &BannerBool;
  return nullptr;
}

void VantaAds::InitializeVantaAds() {
  // Overwrites any value the scene data gave TestingMode. Test ads are requested when either this
  // or the network's own configuration asks for them, so a release build can still run in test
  // mode.
  TestingMode = world().dev_build();
  AdNetwork* net = network();
  if (!net) {
    eng::log_warning("ADS", "no advertising service; ads stay off");
    return;
  }
  // This object is passed for both listener arguments, so initialisation results and later ad
  // events arrive in the callbacks below.
  net->initialize(GameId, TestingMode || net->config().test_mode, this, this);
}

void VantaAds::LoadVantaAds() {
  // The flags tell only what has finished loading, not what is under way, so a second call before
  // the callbacks arrive requests the same placements again.
  if (!InterstitialBool) load(InterstitialString);
  if (!RewardVideoBool) load(RewardVideoString);
  if (!BannerBool) load(BannerString);
}

bool VantaAds::is_ready(std::string_view placement) {
  if (placement == InterstitialString) return InterstitialBool;
  if (placement == RewardVideoString) return RewardVideoBool;
  // Reached for the banner too: BannerBool is not consulted here, so asking about the banner
  // requests a load and answers false even when one is loaded.
  load(placement);
  return false;
}

void VantaAds::load(std::string_view placement) {
  if (AdNetwork* net = network()) net->load(placement);
}

void VantaAds::show(std::string_view placement) {
  if (AdNetwork* net = network()) net->show(placement);
}

void VantaAds::show_banner_bottom_center() {
  if (AdNetwork* net = network()) {
    // The position is set before the banner is shown, so that it appears in the right place.
    net->set_banner_position(AdNetwork::BannerPosition::bottom_center);
    net->show_banner(BannerString);
  }
}

void VantaAds::hide_banner() {
  if (AdNetwork* net = network()) net->hide_banner(false);
}

// ---------------------------------------------------------------- listener

void VantaAds::on_initialization_complete() {
  eng::log_debug("ADS", "Vanta initialisation complete");
  // Only these two are requested up front; the banner is loaded by LoadVantaAds, by is_ready or by
  // a direct load call.
  load(InterstitialString);
  load(RewardVideoString);
}

void VantaAds::on_initialization_failed(std::string_view error, std::string_view message) {
  eng::log_debug(fmt::format("Init Failed: [{}]: {}", error, message));
}

void VantaAds::on_ad_loaded(std::string_view placement) {
  if (placement == BannerString) eng::log_debug("Making Banner true");
  if (bool* f = flag_of(placement)) *f = true;
}

void VantaAds::on_ad_failed_to_load(std::string_view placement, std::string_view error,
                                    std::string_view message) {
  eng::log_debug(fmt::format("Error loading Ad Unit {}: {} - {}", placement, error, message));
  // Clearing the flag makes is_ready answer false for this placement until a later load succeeds.
  if (bool* f = flag_of(placement)) *f = false;
}

void VantaAds::on_show_failure(std::string_view placement, std::string_view error,
                               std::string_view message) {
  eng::log_debug(fmt::format("Error showing Ad Unit {}: {} - {}", placement, error, message));
  // The flag was cleared when the show was asked for; without a new load no
  // rewarded video would ever be offered again.
  if (placement == RewardVideoString) load(RewardVideoString);
}

void VantaAds::on_show_start(std::string_view placement) {
  eng::log_debug(fmt::format("Ad show started: {}", placement));
}

void VantaAds::on_show_click(std::string_view placement) {
  eng::log_debug(fmt::format("Ad clicked: {}", placement));
}

void VantaAds::on_show_complete(std::string_view placement, ShowCompletionState state) {
  // Only the rewarded placement pays: an interstitial watched to the end
  // must not pay a reward still pending from an earlier button.
  if (placement == RewardVideoString && state == ShowCompletionState::COMPLETED)
    pay_pending_reward();
  else
    eng::log_debug(fmt::format("Ad show complete: {} {}", show_state_name(state), placement));
  // A skipped video is loaded again too, or no offer could show again this run.
  if (placement == RewardVideoString) load(RewardVideoString);
}

void VantaAds::pay_pending_reward() {
  // The ad manager must sit on the same object as this behaviour; without it, or with no button
  // recorded, the completed video pays nothing.
  AdManager* manager = get_component<AdManager>();
  eng::SceneObject* button = manager ? manager->DoubleCoinsButtonObj.get() : nullptr;
  if (!button) {
    eng::log_debug("ADS: a rewarded video completed with no offer waiting");
    return;
  }
  // One video pays one reward.
  manager->DoubleCoinsButtonObj.reset();
  // The offer's class is found by its registered name and called through a message, so this code
  // does not depend on its header.
  const eng::ClassInfo* offer = eng::registry::find("reward_video_interface");
  eng::Behaviour* b = offer ? button->get_component(*offer) : nullptr;
  if (b)
    world().call(b, k_VideoAdCompleted);
  else
    eng::log_debug("ADS", "{} has no reward_video_interface; nothing is paid", button->name());
}

void VantaAds::reflect(eng::ClassBuilder<VantaAds>& c) {
  c.field("GameId", &VantaAds::GameId)
      .field("TestingMode", &VantaAds::TestingMode)
      .field("InterstitialString", &VantaAds::InterstitialString)
      .field("RewardVideoString", &VantaAds::RewardVideoString)
      .field("BannerString", &VantaAds::BannerString)
      .field("InterstitialBool", &VantaAds::InterstitialBool)
      .field("RewardVideoBool", &VantaAds::RewardVideoBool)
      .field("BannerBool", &VantaAds::BannerBool)
      .op("InitializeVantaAds", &VantaAds::InitializeVantaAds)
      .op("LoadVantaAds", &VantaAds::LoadVantaAds);
}

ENG_REGISTER(VantaAds);
