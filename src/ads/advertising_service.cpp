// advertising_service.cpp - the local advertising networks and their records.
#include "ads/advertising_service.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/services.h"

namespace {

// Owns the two simulated networks and the metadata records. The constructor creates both networks,
// then reads the data file and passes its text to configure_from_text(), which gives each network
// a configuration built by read_network(). Afterwards pre_frame() drives their callbacks every
// frame. Records given to set_metadata() are merged by category and can be read back through
// metadata().
constexpr const char* k_config_file = "/ads/ad_networks.json";

// One network's table; a value of the wrong type is reported and skipped.
AdNetworkConfig read_network(const nlohmann::json& j, const std::string& where, bool auto_close) {
  // Starts from the struct's defaults, so a key that is absent or rejected leaves a usable value.
  AdNetworkConfig c;
  c.auto_close = auto_close;
  // An absent key is silent; a negative or non-numeric one is logged. For example, -3 for
  // interstitial_seconds keeps 5.
  auto number = [&](const char* key, float& out) {
    if (!j.contains(key)) return;
    if (j[key].is_number() && j[key].get<double>() >= 0)
      out = j[key].get<float>();
    else
      eng::log_warning("ADS", "{}/{}: not a number of seconds; {} kept", where, key, out);
  };
  if (j.contains("fill")) {
    if (j["fill"].is_boolean())
      c.fill = j["fill"].get<bool>();
    else
      eng::log_warning("ADS", "{}/fill: not true or false; the network fills", where);
  }
  if (j.contains("test_mode") && j["test_mode"].is_boolean()) c.test_mode = j["test_mode"].get<bool>();
  number("init_seconds", c.init_seconds);
  number("load_seconds", c.load_seconds);
  number("interstitial_seconds", c.interstitial_seconds);
  number("rewarded_seconds", c.rewarded_seconds);
  // The contains() test is required: reading a missing key from a const JSON object with [] is
  // undefined.
  const nlohmann::json* list = j.contains("placements") ? &j["placements"] : nullptr;
  if (!list || !list->is_array()) {
    eng::log_warning("ADS", "{}/placements: not a list; the network has no placements", where);
    return c;
  }
  for (const auto& p : *list) {
    if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) {
      eng::log_warning("ADS", "{}/placements: an entry without an id is skipped", where);
      continue;
    }
    AdNetworkConfig::Placement pl;
    pl.id = p["id"].get<std::string>();
    // A missing format means interstitial without a warning, while one that is not a string
    // becomes "?" and so reaches the unknown-format warning below.
    std::string format = p.contains("format") && p["format"].is_string()
                             ? p["format"].get<std::string>()
                             : std::string(p.contains("format") ? "?" : "interstitial");
    if (format == "rewarded")
      pl.format = AdFormat::rewarded;
    else if (format == "banner")
      pl.format = AdFormat::banner;
    else if (format != "interstitial")
      eng::log_warning("ADS", "{}/{}: unknown format \"{}\"; shown as an interstitial", where,
                       pl.id, format);
    if (p.contains("fill") && p["fill"].is_boolean()) pl.fill = p["fill"].get<bool>();
    c.placements.push_back(std::move(pl));
  }
  return c;
}

}  // namespace

// Both networks exist before the file is read, so primary() and second() are valid even when
// reading fails.
AdvertisingService::AdvertisingService(eng::World& w)
    : primary_(std::make_unique<AdNetwork>(w, "Vanta")),
      second_(std::make_unique<AdNetwork>(w, "Korvo")) {
  std::string path = w.config().data_dir + k_config_file;
  std::string text;
  if (!eng::content::read(path, text)) {
    eng::log_warning("ADS", "{}: missing; the ad networks have no placements", path);
    return;
  }
  configure_from_text(text, path);
}

AdNetwork* AdvertisingService::network(std::string_view name) {
  if (name == primary_->name()) return primary_.get();
  if (name == second_->name()) return second_.get();
  return nullptr;
}

bool AdvertisingService::configure_from_text(std::string_view text, std::string_view label) {
  nlohmann::json j;
  std::string err;
  // Returns before either network is touched, so unusable text leaves their current configuration
  // in place.
  if (!eng::parse_json(text, j, err) || !j.is_object()) {
    eng::log_error("ADS", "{}: not a JSON object{}; the ad networks have no placements", label,
                   err.empty() ? "" : " (" + err + ")");
    return false;
  }
  // One top-level switch shared by both networks; absent or not a boolean counts as false.
  bool auto_close = j.contains("auto_close") && j["auto_close"].is_boolean() && j["auto_close"].get<bool>();
  // The conditional yields a temporary in both cases, and binding it to a const reference keeps it
  // alive to the end of the function.
  const nlohmann::json& nets = j.contains("networks") ? j["networks"] : nlohmann::json();
  for (AdNetwork* n : {primary_.get(), second_.get()}) {
    std::string where = std::string(label) + "/networks/" + n->name();
    if (nets.is_object() && nets.contains(n->name()) && nets[n->name()].is_object())
      n->configure(read_network(nets[n->name()], where, auto_close));
    else {
      eng::log_warning("ADS", "{}: missing; that network has no placements", where);
      // Replaces any earlier table with the defaults, whose placement list is empty.
      n->configure(AdNetworkConfig{});
    }
  }
  return true;
}

void AdvertisingService::pre_frame(eng::World&) {
  // The primary network's callbacks run first, so what they change is already visible to the
  // second network's in the same frame.
  primary_->deliver();
  second_->deliver();
}

void AdvertisingService::MetaData::set(std::string_view key, std::string_view value) {
  // Overwrites in place, so an updated entry keeps its original position.
  for (auto& [k, v] : entries)
    if (k == key) {
      v = value;
      return;
    }
  entries.emplace_back(std::string(key), std::string(value));
}

// The pointer refers to the stored string and can be invalidated when a later set() adds an entry.
const std::string* AdvertisingService::MetaData::get(std::string_view key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

void AdvertisingService::set_metadata(const MetaData& record) {
  // Counts calls, not categories: two records for "gdpr" make 2.
  ++metadata_count_;
  MetaData* held = nullptr;
  for (MetaData& m : records_)
    if (m.category == record.category) held = &m;
  // Adding a record may move the others in memory, so pointers from metadata() should not be kept
  // across this call.
  if (!held) held = &records_.emplace_back(record.category);
  // Entries absent from the new record keep their earlier values, since this merges instead of
  // replacing.
  for (const auto& [k, v] : record.entries) {
    held->set(k, v);
    eng::log_debug("ADS", "metadata {}: {} = {}", record.category, k, v);
  }
}

const AdvertisingService::MetaData* AdvertisingService::metadata(std::string_view category) const {
  for (const MetaData& m : records_)
    if (m.category == category) return &m;
  return nullptr;
}

namespace {
// A static object whose construction supplies the installer; the function it holds adds one
// service to the given World.
const eng::ServiceInstaller ads_installer{
    "ads", 60, [](eng::World& w, const eng::ServiceOptions&) {
      w.add_system(std::make_unique<AdvertisingService>(w));
    }};
}  // namespace
