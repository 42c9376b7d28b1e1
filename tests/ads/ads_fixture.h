// A game World with the real ads object (data/prefabs/ads_obj.json) and the
// simulated networks, for the advertising tests. The cross-promotion feed is
// pointed nowhere unless a test sets "xpromo_web_link", so nothing leaves
// the machine.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ads/ad_manager.h"
#include "ads/ad_network.h"
#include "ads/advertising_service.h"
#include "ads/analytics_service.h"
#include "ads/get_data_from_server.h"
#include "ads/korvo_ads.h"
#include "ads/read_date.h"
#include "ads/remote_config_service.h"
#include "ads/vanta_ads.h"
#include "../startup/game_test_world.h"
#include "mission/game_manager.h"
#include "platform/http.h"

namespace adstest {

// A folder of its own under the system's temporary folder, removed afterwards.
struct TempFolder {
  std::filesystem::path dir;
  explicit TempFolder(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Writes a file in it and returns its path.
  std::string write(const std::string& name, const std::string& body) const {
    std::ofstream(dir / name) << body;
    return (dir / name).string();
  }
};

// Process-wide statics of the advertising code, back to a fresh start.
inline void reset_ad_statics() {
  read_date::MyAdSettingValue = 0;
  read_date::weekday_override = -1;
  AdManager::IsBannerOnScreen = false;
  AdManager::On_Show_Custom_Interstitial.clear();
  AdManager::On_Show_Custom_Banner.clear();
  AdManager::On_Hide_Custom_Banner.clear();
  Get_Data_From_Server::inst_counter = 0;
  GameManager::level_no = 1;
}

// Counts calls of the cross-promotion callbacks (registered as a panel would).
class xpromo_probe : public eng::Behaviour {
 public:
  int interstitials = 0, banners = 0, hides = 0;
  void on_enable() override {
    AdManager::On_Show_Custom_Interstitial.add(this, [this] { ++interstitials; });
    AdManager::On_Show_Custom_Banner.add(this, [this] { ++banners; });
    AdManager::On_Hide_Custom_Banner.add(this, [this] { ++hides; });
  }
  void on_disable() override {
    AdManager::On_Show_Custom_Interstitial.remove(this);
    AdManager::On_Show_Custom_Banner.remove(this);
    AdManager::On_Hide_Custom_Banner.remove(this);
  }
};

struct AdsWorld {
  gametest::GameWorld g;
  eng::SceneObject* obj = nullptr;
  AdManager* manager = nullptr;
  VantaAds* vanta = nullptr;
  KorvoAds* korvo = nullptr;

  // `before` runs on the World before the ads object is made (settings,
  // service sources).
  explicit AdsWorld(bool dev_build = false, std::string settings = ":memory:",
                    const std::function<void(eng::World&)>& before = {})
      : g(std::move(settings), dev_build) {
    reset_ad_statics();
    if (before) before(*g);
    if (!g->settings().has_key("xpromo_web_link")) g->settings().set_string("xpromo_web_link", "");
    obj = g->instantiate(g->prefab("ads_obj"));
    manager = obj->get_component<AdManager>();
    vanta = obj->get_component<VantaAds>();
    korvo = obj->get_component<KorvoAds>();
  }
  eng::World* operator->() { return g.w.get(); }
  AdvertisingService& service() { return *g->system<AdvertisingService>(); }
  AdNetwork& primary() { return service().primary(); }
  AdNetwork& second() { return service().second(); }
  AnalyticsService& analytics() { return *g->system<AnalyticsService>(); }
  eng::Http& http() { return *g->system<eng::Http>(); }
  // Consent given: both networks start and load their first ads; then the
  // ad setting is `setting` (the remote answer has arrived by then).
  void start_ads(int setting) {
    g->send_message(obj, eng::Name("InitializeAds"));
    g.seconds(3);
    read_date::MyAdSettingValue = setting;
  }
  // Closes the showing test ad as a viewer would, after watching it whole.
  void watch_and_close(AdNetwork& n) {
    g.seconds(n.countdown_left() + 0.1);
    n.close_ad();
    g.frames(2);
  }
};

}  // namespace adstest
