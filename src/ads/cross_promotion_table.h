// cross_promotion_table.h - the maker's accounts and cross-promotion servers.
//
// Read once per content folder from data/ads/cross_promotion.json:
//   {"own_package_id": "...", "privacy_link": "...",
//    "servers": {"local": "https://.../", "global": "https://.../"},
//    "accounts": [{"code": "sk", "website": "https://.../", "server": "local",
//                  "more_games": "https://.../sk_more_"}, ...]}
// An account is chosen by its index (Get_Data_From_Server.account_is). A
// missing or bad file logs an "ADS:" line and leaves the table empty: no
// account, no website, nothing to fetch.
#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

struct CrossPromotionAccount {
  std::string code;        // short code, prefix of the analytics event names
  std::string website;     // base URL of the account's pictures and feed ("" for none)
  bool global = false;     // served by the global cross-promotion server
  std::string more_games;  // more-games link prefix: + n + ".html"
};

struct CrossPromotionTable {
  std::string own_package_id;
  std::string privacy_link;  // the advertising partner's privacy page
  std::string local_server, global_server;
  std::vector<CrossPromotionAccount> accounts;

  // The account at `index`, or null.
  const CrossPromotionAccount* account(int index) const;
  const std::string& server_of(const CrossPromotionAccount& a) const {
    return a.global ? global_server : local_server;
  }
  // Reads the table from JSON text; false (with a line naming `label`) when unusable.
  bool parse(const std::string& text, const std::string& label);
};

// The table of the World's content folder (read on first use).
const CrossPromotionTable& cross_promotion_table(eng::World& w);
