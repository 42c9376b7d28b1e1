// stored_keys.h - every key of the stored settings, and how numbered keys are built.
//
// The stored settings are the game's whole saved state. Each key below is
// listed with its type and its default (the value written when the key is
// missing, and by whom). Keys without a start-up default are created by the
// first behaviour that writes them. An int read before it was ever written
// reads as 0, a string as empty. Nothing validates a stored value: a value of
// the wrong type or range is used as read.
#pragma once

#include <string>
#include <string_view>

namespace keys {

// --- coins, items and progress
inline constexpr const char* total_coins = "total_coins";            // int; default_coins at start-up
inline constexpr const char* levels_unlocked = "levels_unlocked";    // int; 1 on the first menu visit
inline constexpr const char* air_strike_count = "air_strike_count";  // int; 2 at start-up
inline constexpr const char* medic_pack_count = "medic_pack_count";  // int; 3 at start-up
inline constexpr const char* rocket_count = "rocket_count";          // int; 2 (item store) or 0 (mission)
inline constexpr const char* shield_count = "shield_count";          // int; 0 (items)
inline constexpr const char* saved_missiles = "saved_missiles";      // int; 0 (spawner)
inline constexpr const char* weapon_sel_1 = "weapon_sel_1";          // int; 0 (weapon data)
inline constexpr const char* current_weapon = "current_weapon";      // int; weapon screen
inline constexpr const char* grenade_count = "grenade_count";        // int; 2 at start-up, written only

// --- tutorial and mission start
inline constexpr const char* tut = "tut";            // int 0..6; 0 at start-up
inline constexpr const char* tutorial = "tutorial";  // int; 0 at start-up, written only
inline constexpr const char* run = "run";            // int; 0 at every mission start

// --- settings screen
inline constexpr const char* sound_value = "sound_value";  // float 0..1; 0.5 at start-up
inline constexpr const char* music_value = "music_value";  // float 0..1; 0.5 at start-up
inline constexpr const char* Music = "Music";              // string "yes" = muted, "no" = on
inline constexpr const char* Sound = "Sound";              // string "yes" = muted, "no" = on
inline constexpr const char* sen_value = "sen_value";      // float 0.1..2.0; 0.5 at start-up
inline constexpr const char* language_selected = "language_selected";  // int; 1 on the first menu visit
inline constexpr const char* LangPanel = "LangPanel";                  // int; the scene's panel count

// --- rate, share, like
inline constexpr const char* rate_us_pressed = "rate_us_pressed";  // int; 0 at start-up
inline constexpr const char* yes_no_rate_us = "yes_no_rate_us";    // int -1/0/1; 1 or -1 at start-up
inline constexpr const char* share_us_propmt = "share_us_propmt";  // int; 1 once shared
inline constexpr const char* like_game = "like_game";              // string; "yes" at menu and mission start
inline constexpr const char* video_watched = "video_watched";      // int; 0 (HUD), written only

// --- advertising consent
inline constexpr const char* PlayerConsent = "PlayerConsent";  // int 1 yes / 0 no; present once answered
inline constexpr const char* consent = "consent";              // int; -1 at start-up, written only
inline constexpr const char* which_country = "which_country";  // string; "" at start-up, written only

// --- ad and analytics counters
inline constexpr const char* CounterForLevelStart = "CounterForLevelStart";  // int; ad manager's own
inline constexpr const char* Quillo_ad_count = "Quillo_ad_count";            // int; 1 at start-up
inline constexpr const char* Vanta_ad_count = "Vanta_ad_count";              // int; 1 at start-up
inline constexpr const char* Home_ad_count = "Home_ad_count";                // int; 1 at start-up
inline constexpr const char* Reward_ad_count = "Reward_ad_count";            // int; 1 at start-up
inline constexpr const char* level_start_count = "level_start_count";        // int; 1 at start-up

// --- stars and written-only values
inline constexpr const char* stars_value1 = "stars_value1";  // string; 61 x "0" at start-up
inline constexpr const char* stars_value2 = "stars_value2";
inline constexpr const char* stars_value3 = "stars_value3";
inline constexpr const char* fake_loading_time_factor = "fake_loading_time_factor";  // float; 6
inline constexpr const char* level_end_total_fps = "level_end_total_fps";            // float; 60

// The four upgradeable statistics of a weapon, as they appear in its keys.
inline constexpr const char* stat_clipsize = "clipsize";
inline constexpr const char* stat_damage = "damage";
inline constexpr const char* stat_zoom = "zoom";
inline constexpr const char* stat_stability = "stability";

// Numbered keys: n is plain decimal text (no leading zeros, no separators).
// "weapons_unlocked_12": weapon 12 is owned (int 0/1).
std::string weapons_unlocked(int n);
// "weapon_3_damage": upgrade level of one statistic of weapon 3 (int).
std::string weapon_stat(int n, std::string_view stat);
// "level_no_4_fail_count": failures of level 4 (int, 1 at start-up for 1..5).
std::string level_fail_count(int n);
// "7VideoAds": rewarded videos watched towards unlocking item 7 (int).
std::string video_ads(int k);

}  // namespace keys
