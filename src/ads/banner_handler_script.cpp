// banner_handler_script.cpp - applying a panel's banner policy.
#include "ads/banner_handler_script.h"

#include "ads/ad_helpers.h"
#include "ads/ad_manager.h"
#include "ads/custom_banner_timer.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {
// Applies one panel's choice of banner to the network banner and the cross-promotion banner.
// Activation runs apply_policy, which looks up the ads object, sets the two flags and hides or
// shows a banner. update then acts only while both flags are set, and switches the cross-promotion
// banner according to AdManager::IsBannerOnScreen. Deactivation hides the network banner.
constexpr int k_check_frames = 40;
}

AdManager* BannerHandlerScript::manager() const {
  return ads_obj ? ads_obj->get_component<AdManager>() : nullptr;
}

bool BannerHandlerScript::option_hides() const {
  return MyBannerOption == BANNEROPTION::NoBanner || MyBannerOption == BANNEROPTION::HideBanner;
}

void BannerHandlerScript::stop_custom_banner() {
  // stop_banner also withdraws the banner's permission to show, so a later on_btn_banner only
  // hides it.
  if (banner_script) banner_script->stop_banner();
}

void BannerHandlerScript::awake() {
  if (option_hides()) stop_custom_banner();
}

void BannerHandlerScript::start() {
  if (option_hides()) stop_custom_banner();
}

void BannerHandlerScript::on_enable() { apply_policy(); }

void BannerHandlerScript::apply_policy() {
  ads_obj = ads::find_ads_obj(world());
  // Both flags are set afresh here, so a CanDoCHeck cleared by a screen does not stay cleared once
  // the policy is applied again.
  IsQuillo = CanDoCHeck = MyBannerTypeToShow != BANNERTYPE::DefaultBanner;
  AdManager* ads = manager();
  // Hidden before the switch, so a network banner left by another panel does not outlast a
  // ShowBanner that brings up none.
  if (ads) ads->HideBanner();
  switch (MyBannerOption) {
    case BANNEROPTION::HideBanner:
    case BANNEROPTION::NoBanner:
      eng::log_debug(MyBannerOption == BANNEROPTION::HideBanner ? "ComeToMe" : "ComeToMe 1");
      stop_custom_banner();
      if (ads) ads->HideBanner();
      // Undoes the value set above for a kind other than DefaultBanner; otherwise update would go
      // on driving the banner just stopped.
      CanDoCHeck = false;
      break;
    case BANNEROPTION::ShowBanner:
      if (!ads) break;
      if (IsQuillo && MyBannerTypeToShow == BANNERTYPE::MainMenuBanner)
        ads->ShowBannerMainMenu(int(MyBannerPosition));
      else if (IsQuillo && MyBannerTypeToShow == BANNERTYPE::InGameBanner)
        ads->ShowBannerInGame(int(MyBannerPosition));
      else
        ads->ShowBanner(MyBannerTypeToShow);
      break;
  }
}

void BannerHandlerScript::update() {
  if (!IsQuillo || !CanDoCHeck) return;
  // From 40, the first 39 frames count down to 1 and the 40th falls through to the check. The
  // count stands still while either flag is clear.
  if (count > 1) {
    --count;
    return;
  }
  count = k_check_frames;
  if (!banner_script) return;
  // Paused, not forbidden: it starts again once the network banner is gone.
  if (AdManager::IsBannerOnScreen)
    banner_script->close_btn_banner();
  else
    banner_script->on_btn_banner();
}

void BannerHandlerScript::on_disable() {
  if (AdManager* ads = manager()) ads->HideBanner();
}

void BannerHandlerScript::reflect(eng::ClassBuilder<BannerHandlerScript>& c) {
  c.field("MyBannerOption", &BannerHandlerScript::MyBannerOption)
      .field("MyBannerTypeToShow", &BannerHandlerScript::MyBannerTypeToShow)
      .field("MyBannerPosition", &BannerHandlerScript::MyBannerPosition)
      .field("banner_script", &BannerHandlerScript::banner_script)
      .field("ads_obj", &BannerHandlerScript::ads_obj)
      .field("IsQuillo", &BannerHandlerScript::IsQuillo)
      .field("CanDoCHeck", &BannerHandlerScript::CanDoCHeck)
      .field("count", &BannerHandlerScript::count);
}

ENG_REGISTER(BannerHandlerScript);
