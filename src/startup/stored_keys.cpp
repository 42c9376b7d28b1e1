// stored_keys.cpp - construction of the numbered stored-setting keys.
#include "startup/stored_keys.h"

namespace keys {

// Builds numbered keys from fixed text and plain decimals; the spelling must stay unchanged, or
// values saved under the old key are no longer found.
std::string weapons_unlocked(int n) { return "weapons_unlocked_" + std::to_string(n); }

std::string weapon_stat(int n, std::string_view stat) {
  std::string k = "weapon_" + std::to_string(n) + "_";
  k += stat;
  return k;
}

std::string level_fail_count(int n) { return "level_no_" + std::to_string(n) + "_fail_count"; }

std::string video_ads(int k) { return std::to_string(k) + "VideoAds"; }

}  // namespace keys
