// banner_handler_script.h - a panel's banner policy.
//
// On a panel that wants a banner (or wants none). When the panel shows, the
// network banner is hidden and then, by MyBannerOption:
//   NoBanner / HideBanner  the panel's cross-promotion banner is stopped
//   ShowBanner             MainMenuBanner -> AdManager::ShowBannerMainMenu,
//                          InGameBanner   -> ShowBannerInGame,
//                          any other kind -> ShowBanner (cross-promotion only)
// While the kind is not DefaultBanner, every 40th frame the panel's
// cross-promotion banner is started when no network banner is on screen and
// stopped when one is. Screens that leave a panel clear CanDoCHeck to stop it.
#pragma once

#include "ads/ad_types.h"
#include "platform/object.h"

class custom_banner_timer;
class AdManager;

class BannerHandlerScript : public eng::Behaviour {
 public:
  BANNEROPTION MyBannerOption = BANNEROPTION::NoBanner;
  BANNERTYPE MyBannerTypeToShow = BANNERTYPE::DefaultBanner;
  BANNERPOSITION MyBannerPosition = BANNERPOSITION::Default;  // not used
  eng::Ref<custom_banner_timer> banner_script;
  eng::Ref<eng::SceneObject> ads_obj;
  bool IsQuillo = false;
  bool CanDoCHeck = true;
  int count = 40;

  void awake() override;
  void start() override;
  void on_enable() override;
  void update() override;
  void on_disable() override;
  // What activation does; also re-applied when a cross-promotion interstitial closes.
  void apply_policy();

  static void reflect(eng::ClassBuilder<BannerHandlerScript>& c);

 private:
  AdManager* manager() const;
  void stop_custom_banner();
  bool option_hides() const;
};
