// ad_types.h - the kinds of advertising requests screens make of the ad manager.
//
// Screens reach the ad manager (on the object tagged "ads_obj") by the named
// message ShowInterstitial with the interstitial type as its argument, or
// call it directly (AdManager::find). Panels name their banner policy in
// scene data with the banner enumerations, by name ("ShowBanner",
// "MainMenuBanner") or by number.
#pragma once

#include "platform/ui.h"

// Int-based, so a request with a number outside the list (from data) is a
// valid value that no case matches.
enum INTERSTITIALTYPE : int {
  SettingsInterstitial = 0,
  ExitInterstitial = 1,
  LevelStartInterstitial = 2,
  PauseInterstitial = 3,
  LevelEndInterstitial = 4,
  SimpleInterstitial = 5,
};

// Scoped: BANNERTYPE and BANNEROPTION both have a NoBanner.
enum class BANNERTYPE {
  LevelSelectionBanner = 0,
  LevelLoadBanner = 1,
  PauseBanner = 2,
  LevelEndBanner = 3,
  SimpleBanner = 4,
  NoBanner = 5,
  DefaultBanner = 6,
  MainMenuBanner = 7,
  InGameBanner = 8,
};

enum class BANNEROPTION { NoBanner = 0, ShowBanner = 1, HideBanner = 2 };

// Carried by panels; banners always sit at the bottom centre.
enum class BANNERPOSITION {
  Default = 0,
  TopFull = 1,
  TopRight = 2,
  TopLeft = 3,
  BottomFull = 4,
  BottomRight = 5,
  BottomLeft = 6,
};

template <>
struct eng::EnumNames<BANNERTYPE> {
  static const char* const names[];
  static constexpr int count = 9;
};
template <>
struct eng::EnumNames<BANNEROPTION> {
  static const char* const names[];
  static constexpr int count = 3;
};
template <>
struct eng::EnumNames<BANNERPOSITION> {
  static const char* const names[];
  static constexpr int count = 7;
};
