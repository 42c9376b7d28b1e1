// ad_network.h - one simulated advertising network.
//
// The phone's advertising networks cannot run on this machine, so the game
// talks to a local stand-in that behaves as such a network does: it is
// initialised with an application id, loads placements after a delay (or
// fails with "no fill"), shows a loaded placement once, and reports every
// step to a listener. Nothing is downloaded: a test ad is a full-screen panel
// the game draws itself (prefab "test_ad_screen": the network's name, the
// placement, a countdown and a close button), and a banner is a strip at the
// bottom centre (prefab "test_ad_banner"). Both survive scene loads while
// they show.
//
// Timing is real (unscaled) time, as an ad's own clock runs whatever the
// game's time scale is. Callbacks never run inside a call: they are queued
// and delivered on the frame loop (AdvertisingService::pre_frame), at the
// earliest in the next frame.
//
// Formats, from the network's placement table:
//   interstitial  the close button appears when the countdown ends
//   rewarded      closable at once; closed before the countdown ends the show
//                 completes SKIPPED, after it COMPLETED
//   banner        loaded, then shown or hidden; stays loaded once loaded
// A placement not in the table fails to load with INVALID_ARGUMENT.
// Without network (Http::network_available) loads fail with NETWORK_ERROR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace eng {
class World;
}

class AdNetwork;

enum class ShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };
const char* show_state_name(ShowCompletionState s);

// Receives a network's reports, on the frame loop. Implemented by the game's
// wrapper of the network (a behaviour); calls stop once that behaviour is gone.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void on_initialization_complete() {}
  virtual void on_initialization_failed(std::string_view error, std::string_view message) {}
  virtual void on_ad_loaded(std::string_view placement) {}
  virtual void on_ad_failed_to_load(std::string_view placement, std::string_view error,
                                    std::string_view message) {}
  virtual void on_show_failure(std::string_view placement, std::string_view error,
                               std::string_view message) {}
  virtual void on_show_start(std::string_view placement) {}
  virtual void on_show_click(std::string_view placement) {}
  virtual void on_show_complete(std::string_view placement, ShowCompletionState state) {}
};

enum class AdFormat : uint8_t { interstitial, rewarded, banner };

// How a simulated network behaves; read from data/ads/ad_networks.json.
struct AdNetworkConfig {
  struct Placement {
    std::string id;
    AdFormat format = AdFormat::interstitial;
    bool fill = true;  // false: this placement never has an ad
  };
  std::vector<Placement> placements;
  bool fill = true;                  // false: no placement has an ad
  float init_seconds = 0.5f;         // initialisation to its callback
  float load_seconds = 1.0f;         // a load to its callback
  float interstitial_seconds = 5.f;  // countdown before an interstitial may close
  float rewarded_seconds = 15.f;     // watching time that earns the reward
  bool auto_close = false;           // a test ad closes itself when its countdown ends
  bool test_mode = false;            // the network's own test-mode setting
  const Placement* find(std::string_view id) const;
};

class AdNetwork {
 public:
  AdNetwork(eng::World& w, std::string name);
  const std::string& name() const { return name_; }
  void configure(AdNetworkConfig c) { config_ = std::move(c); }
  const AdNetworkConfig& config() const { return config_; }

  // --- the network's own interface
  // Starts the network; completes (or fails, for an empty app id) after
  // init_seconds. `owner` is the behaviour that implements `listener`.
  void initialize(std::string app_id, bool test_mode, AdListener* listener,
                  eng::Behaviour* owner);
  bool is_initialized() const { return initialized_; }
  bool test_mode() const { return test_mode_; }
  const std::string& app_id() const { return app_id_; }
  // Asks for an ad for the placement; the listener hears on_ad_loaded or
  // on_ad_failed_to_load. A load already under way is not started twice.
  void load(std::string_view placement);
  bool is_loaded(std::string_view placement) const;
  // Shows a loaded placement (it is no longer loaded afterwards). The
  // listener hears on_show_start, then on_show_complete when the ad is
  // closed; or on_show_failure at once.
  void show(std::string_view placement);
  bool is_showing() const { return bool(screen_); }
  const std::string& showing_placement() const { return showing_; }
  int shows_started() const { return shows_started_; }

  // Banners: a loaded banner placement is shown at the banner position.
  enum class BannerPosition : uint8_t { bottom_center, top_center };
  void set_banner_position(BannerPosition p);
  void show_banner(std::string_view placement);
  // Hides the banner; with `destroy` it must be loaded again before showing.
  void hide_banner(bool destroy = false);
  bool banner_visible() const;

  // --- the test ad's controls (its close button and the ad itself)
  void close_ad();
  void click_ad();
  // Seconds left on the showing ad's countdown (0 once it may close).
  float countdown_left() const;

  // Runs the callbacks that are due; the frame loop calls it.
  void deliver();

 private:
  enum class EventKind : uint8_t { init_done, init_failed, loaded, load_failed, show_failed,
                                   show_start, show_click, show_complete };
  struct Event {
    double due;
    EventKind kind;
    std::string placement, error, message;
    ShowCompletionState state = ShowCompletionState::UNKNOWN;
  };
  struct Loading {
    std::string placement;
    double due;
    bool fills;
  };
  void queue(EventKind k, std::string_view placement, double delay = 0, std::string_view error = {},
             std::string_view message = {});
  void dispatch(const Event& e);
  bool fills_now(const AdNetworkConfig::Placement& p) const;
  bool network_up() const;
  float load_seconds() const;
  bool auto_close() const;
  double now() const;
  void open_screen(const AdNetworkConfig::Placement& p);
  void finish_loads();

  eng::World& world_;
  std::string name_;
  AdNetworkConfig config_;
  std::string app_id_;
  bool test_mode_ = false;
  bool initialized_ = false;
  bool init_requested_ = false;
  AdListener* listener_ = nullptr;
  eng::Ref<eng::Behaviour> owner_;
  std::vector<std::string> loaded_;
  std::vector<Loading> loading_;
  std::vector<Event> events_;
  std::vector<Event> due_;  // reused each frame
  // The showing test ad.
  eng::Ref<eng::SceneObject> screen_;
  std::string showing_;
  AdFormat showing_format_ = AdFormat::interstitial;
  double show_opened_ = 0;
  float show_seconds_ = 0;
  int shows_started_ = 0;
  // The banner.
  eng::Ref<eng::SceneObject> banner_;
  std::string banner_placement_;
  BannerPosition banner_position_ = BannerPosition::bottom_center;
};
