// ad_types.cpp - names of the banner enumerations in scene data.
#include "ads/ad_types.h"

// Name tables that tie the banner enumerations to their spelling in data. Position equals
// enumerator value, so "NoBanner" is entry 5 here; order and length must match the header.
const char* const eng::EnumNames<BANNERTYPE>::names[] = {
    "LevelSelectionBanner", "LevelLoadBanner", "PauseBanner", "LevelEndBanner", "SimpleBanner",
    "NoBanner", "DefaultBanner", "MainMenuBanner", "InGameBanner"};
const char* const eng::EnumNames<BANNEROPTION>::names[] = {"NoBanner", "ShowBanner", "HideBanner"};
const char* const eng::EnumNames<BANNERPOSITION>::names[] = {
    "Default", "TopFull", "TopRight", "TopLeft", "BottomFull", "BottomRight", "BottomLeft"};
