// advertising_service.h - the primary advertising network, as the game sees it.
//
// The phone's advertising network cannot run on this machine, so the game
// talks to this small layer of its own. One AdvertisingService joins every
// World (see services.h); behaviours find it with world().system<AdvertisingService>().
//
// Metadata records: the game hands the network named records of string
// entries, such as the advertising consent record of category "gdpr" with
// the entry "consent" = "true" | "false". A record given again for the same
// category updates its entries; the latest value of each entry counts. The
// records live as long as the World (the network is asked again on every
// start-up that learns a new answer).
//
// Networks: two simulated networks (ads/ad_network.h), the primary one
// "Vanta" (interstitial, rewarded-video and banner placements) and the second
// one "Korvo" (interstitials). How each behaves comes from the data file
// data/ads/ad_networks.json (a missing or bad file logs an "ADS:" line and
// leaves a network without placements, so every load fails with
// INVALID_ARGUMENT). Their callbacks are delivered in pre_frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ad_network.h"
#include "platform/world.h"

class AdvertisingService : public eng::System {
 public:
  explicit AdvertisingService(eng::World& w);

  AdNetwork& primary() { return *primary_; }
  AdNetwork& second() { return *second_; }
  // A network by name ("Vanta", "Korvo"), or null.
  AdNetwork* network(std::string_view name);
  // Reads the networks' behaviour from a data file's text; false (and an
  // "ADS:" line naming `label`) when it is not usable.
  bool configure_from_text(std::string_view text, std::string_view label);

  void pre_frame(eng::World& w) override;

  // One metadata record: a category and its entries in the order first set.
  struct MetaData {
    std::string category;
    std::vector<std::pair<std::string, std::string>> entries;

    explicit MetaData(std::string cat) : category(std::move(cat)) {}
    void set(std::string_view key, std::string_view value);
    // The entry's value, or null when the record has no such entry.
    const std::string* get(std::string_view key) const;
  };

  // Hands a record to the network (merged into the record of its category).
  void set_metadata(const MetaData& record);
  // The record of a category as the network holds it, or null.
  const MetaData* metadata(std::string_view category) const;
  // How many records were handed over since the World started.
  int metadata_count() const { return metadata_count_; }

 private:
  std::unique_ptr<AdNetwork> primary_, second_;
  std::vector<MetaData> records_;
  int metadata_count_ = 0;
};
