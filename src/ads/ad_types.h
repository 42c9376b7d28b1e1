// ad_types.h - the kinds of advertising requests screens make of the ad manager.
//
// Screens reach the ad manager (on the object tagged "ads_obj") by the named
// message ShowInterstitial with the interstitial type as its argument.
#pragma once

enum INTERSTITIALTYPE {
  SettingsInterstitial = 0,
  ExitInterstitial = 1,
  LevelStartInterstitial = 2,
  PauseInterstitial = 3,
  LevelEndInterstitial = 4,
  SimpleInterstitial = 5,
};
