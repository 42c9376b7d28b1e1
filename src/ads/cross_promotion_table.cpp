// cross_promotion_table.cpp - reading the account table.
#include "ads/cross_promotion_table.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/world.h"

// Reads the cross-promotion table from JSON and gives out its accounts by index.
// cross_promotion_table keeps one table per content folder and fills it through parse, which turns
// missing or non-string fields into empty strings by way of str. Callers get a null account for an
// index outside the list and must check for it.
const CrossPromotionAccount* CrossPromotionTable::account(int index) const {
  if (index < 0 || index >= int(accounts.size())) return nullptr;
  return &accounts[size_t(index)];
}

namespace {
std::string str(const nlohmann::json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}
}  // namespace

bool CrossPromotionTable::parse(const std::string& text, const std::string& label) {
  nlohmann::json j;
  std::string err;
  // Valid JSON that is not an object leaves err empty, hence the optional reason in the message.
  // Nothing has been assigned yet, so a rejected text leaves the table as it was.
  if (!eng::parse_json(text, j, err) || !j.is_object()) {
    eng::log_error("ADS", "{}: not a JSON object{}; no cross-promotion account", label,
                   err.empty() ? "" : " (" + err + ")");
    return false;
  }
  own_package_id = str(j, "own_package_id");
  privacy_link = str(j, "privacy_link");
  if (j.contains("servers") && j["servers"].is_object()) {
    local_server = str(j["servers"], "local");
    global_server = str(j["servers"], "global");
  }
  accounts.clear();
  if (!j.contains("accounts") || !j["accounts"].is_array()) {
    eng::log_warning("ADS", "{}/accounts: not a list; no cross-promotion account", label);
    // Still a success: the package id, privacy link and servers read above are usable without
    // accounts.
    return true;
  }
  for (const auto& a : j["accounts"]) {
    CrossPromotionAccount acc;
    if (a.is_object()) {
      acc.code = str(a, "code");
      acc.website = str(a, "website");
      // Any other value, or none, means the local server.
      acc.global = str(a, "server") == "global";
      acc.more_games = str(a, "more_games");
    } else {
      eng::log_warning("ADS", "{}/accounts: an entry is not an object; it stays empty", label);
    }
    accounts.push_back(std::move(acc));  // kept, so later indices do not move
  }
  return true;
}

const CrossPromotionTable& cross_promotion_table(eng::World& w) {
  static std::map<std::string, CrossPromotionTable> tables;
  const std::string& dir = w.config().data_dir;
  auto it = tables.find(dir);
  if (it != tables.end()) return it->second;
  // The entry exists before the file is read, so a missing or bad file is remembered as an empty
  // table and not read again. Adding folders to a std::map leaves references already handed out
  // valid.
  CrossPromotionTable& t = tables[dir];
  std::string path = dir + "/ads/cross_promotion.json";
  std::string text;
  if (!eng::content::read(path, text)) {
    eng::log_warning("ADS", "{}: missing; no cross-promotion account", path);
    return t;
  }
  t.parse(text, path);
  return t;
}
