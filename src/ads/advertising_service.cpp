// advertising_service.cpp - the local advertising network's records.
#include "ads/advertising_service.h"

#include <memory>

#include "platform/log.h"
#include "platform/services.h"

void AdvertisingService::MetaData::set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : entries)
    if (k == key) {
      v = value;
      return;
    }
  entries.emplace_back(std::string(key), std::string(value));
}

const std::string* AdvertisingService::MetaData::get(std::string_view key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

void AdvertisingService::set_metadata(const MetaData& record) {
  ++metadata_count_;
  MetaData* held = nullptr;
  for (MetaData& m : records_)
    if (m.category == record.category) held = &m;
  if (!held) held = &records_.emplace_back(record.category);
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
const eng::ServiceInstaller ads_installer{
    "ads", 60, [](eng::World& w, const eng::ServiceOptions&) {
      w.add_system(std::make_unique<AdvertisingService>());
    }};
}  // namespace
