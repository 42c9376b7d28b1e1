// ad_network.cpp - the simulated network: placements, timing, the test ad.
#include "ads/ad_network.h"

#include <algorithm>

#include "ads/advertising_service.h"
#include "ads/test_ad_screen.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/world.h"

// Simulates one ad network on a clock: requests change state or queue timed events, and deliver()
// turns what is due into listener calls. Until the init_done event has been dispatched, load(),
// show() and show_banner() are refused. A load waits in loading_; when due and filled,
// finish_loads() records it in loaded_, from which open_screen() takes it, while a banner stays
// there until hidden with destroy. The ad on screen is held by screen_ and showing_, which
// close_ad() clears. Outcomes pass through events_ and due_ to dispatch().
const char* show_state_name(ShowCompletionState s) {
  switch (s) {
    case ShowCompletionState::COMPLETED: return "COMPLETED";
    case ShowCompletionState::SKIPPED: return "SKIPPED";
    default: return "UNKNOWN";
  }
}

// The result points into the placements vector, so it must not be kept across configure(), which
// replaces that vector. With duplicate ids the first entry wins.
const AdNetworkConfig::Placement* AdNetworkConfig::find(std::string_view id) const {
  for (const Placement& p : placements)
    if (p.id == id) return &p;
  return nullptr;
}

namespace {
const char* format_name(AdFormat f) {
  switch (f) {
    case AdFormat::rewarded: return "rewarded video";
    case AdFormat::banner: return "banner";
    default: return "interstitial";
  }
}
}  // namespace

AdNetwork::AdNetwork(eng::World& w, std::string name) : world_(w), name_(std::move(name)) {}

double AdNetwork::now() const { return world_.time().unscaled_time; }

// Testers switch fill, load time and self-closing ads per network through
// stored settings ("adsim_fill_Vanta" = 0, "adsim_load_seconds_Korvo" = 3,
// "adsim_auto_close" = 1), read at each load, so a running game changes over.
bool AdNetwork::fills_now(const AdNetworkConfig::Placement& p) const {
  // The stored setting overrides the network-wide fill only. A placement with fill = false stays
  // empty even when the setting is 1.
  const eng::Settings& s = world_.settings();
  bool fill = s.get_int("adsim_fill_" + name_, config_.fill ? 1 : 0) != 0;
  return fill && p.fill;
}

float AdNetwork::load_seconds() const {
  // Clamped at zero, so a setting of -2 makes the load due at once instead of in the past.
  return std::max(0.f, world_.settings().get_float("adsim_load_seconds_" + name_, config_.load_seconds));
}

bool AdNetwork::auto_close() const {
  return world_.settings().get_int("adsim_auto_close", config_.auto_close ? 1 : 0) != 0;
}

bool AdNetwork::network_up() const {
  const auto* web = world_.system<eng::Http>();
  // A world without an Http system counts as online, so loads do not fail there for want of a
  // connection.
  return !web || web->network_available();
}

void AdNetwork::queue(EventKind k, std::string_view placement, double delay, std::string_view error,
                      std::string_view message) {
  // The views are copied into strings because the event outlives the call; callers pass
  // temporaries such as concatenated messages. Entries are kept in queue order, not sorted by due
  // time.
  events_.push_back(Event{now() + delay, k, std::string(placement), std::string(error),
                          std::string(message)});
}

// ---------------------------------------------------------------- initialisation

void AdNetwork::initialize(std::string app_id, bool test_mode, AdListener* listener,
                           eng::Behaviour* owner) {
  // Listener, owner and test mode are replaced even when the network is already running, so later
  // events go to the newest caller.
  listener_ = listener;
  owner_ = owner;
  test_mode_ = test_mode;
  // A repeated call after completion answers without the start-up delay and keeps the first app
  // id.
  if (init_requested_ && initialized_) {
    queue(EventKind::init_done, {});
    return;
  }
  init_requested_ = true;
  app_id_ = std::move(app_id);
  eng::log_debug("ADS", "{}: initialising{}", name_, test_mode ? " in test mode" : "");
  if (app_id_.empty())
    queue(EventKind::init_failed, {}, config_.init_seconds, "INVALID_ARGUMENT",
          "the application id is empty");
  else
    queue(EventKind::init_done, {}, config_.init_seconds);
}

// ---------------------------------------------------------------- loading

void AdNetwork::load(std::string_view placement) {
  if (!initialized_) {
    queue(EventKind::load_failed, placement, 0, "NOT_INITIALIZED", "the network is not initialised");
    return;
  }
  const AdNetworkConfig::Placement* p = config_.find(placement);
  if (!p) {
    queue(EventKind::load_failed, placement, 0, "INVALID_ARGUMENT",
          "no placement " + std::string(placement) + " at " + name_);
    return;
  }
  // A request for a placement still loading is dropped without an event of its own; the load under
  // way reports for both.
  for (const Loading& l : loading_)
    if (l.placement == placement) return;
  // Due time and fill are fixed here: requested at 10.0 with 1 second of loading, it is due at
  // 11.0, and a fill setting changed at 10.5 does not affect it.
  loading_.push_back(Loading{p->id, now() + load_seconds(), fills_now(*p)});
}

bool AdNetwork::is_loaded(std::string_view placement) const {
  return std::find(loaded_.begin(), loaded_.end(), placement) != loaded_.end();
}

void AdNetwork::finish_loads() {
  // The index advances only past entries that are not yet due, because erasing moves the next
  // entry into the current slot.
  for (size_t i = 0; i < loading_.size();) {
    if (loading_[i].due > now()) {
      ++i;
      continue;
    }
    // Moved out before the erase, since the placement name is still needed for the event.
    Loading l = std::move(loading_[i]);
    loading_.erase(loading_.begin() + long(i));
    // The connection is checked when the answer would arrive.
    if (!network_up())
      queue(EventKind::load_failed, l.placement, 0, "NETWORK_ERROR", "no internet connection");
    else if (!l.fills)
      queue(EventKind::load_failed, l.placement, 0, "NO_FILL", "no ad is available for " + l.placement);
    else {
      // Loading a placement that is already loaded reports success again but keeps one entry, so a
      // single show uses it up.
      if (!is_loaded(l.placement)) loaded_.push_back(l.placement);
      queue(EventKind::loaded, l.placement);
    }
  }
}

// ---------------------------------------------------------------- showing

void AdNetwork::show(std::string_view placement) {
  // Looked up first, but a null result matters only in the third test; an unknown id therefore
  // reports NOT_READY, after the checks for initialisation and a running ad.
  const AdNetworkConfig::Placement* p = config_.find(placement);
  if (!initialized_)
    queue(EventKind::show_failed, placement, 0, "NOT_INITIALIZED", "the network is not initialised");
  else if (is_showing())
    queue(EventKind::show_failed, placement, 0, "ALREADY_SHOWING", "another ad is showing");
  else if (!p || p->format == AdFormat::banner || !is_loaded(placement))
    queue(EventKind::show_failed, placement, 0, "NOT_READY", "the placement has no loaded ad");
  else
    open_screen(*p);
}

void AdNetwork::open_screen(const AdNetworkConfig::Placement& p) {
  eng::SceneObject* o = world_.instantiate(world_.prefab("test_ad_screen"));
  test_ad_screen* screen = o ? o->get_component<test_ad_screen>() : nullptr;
  if (!screen) {
    // An object without the test_ad_screen component is destroyed so that it does not stay in the
    // scene. The placement is still in loaded_ at this point, so a later show can try again.
    if (o) world_.destroy(o);
    queue(EventKind::show_failed, p.id, 0, "INTERNAL_ERROR", "the test ad cannot be drawn");
    return;
  }
  // Relies on show() having checked is_loaded(): erasing the end iterator would be undefined
  // behaviour. It comes after the screen exists, so a failed creation does not cost the loaded ad.
  loaded_.erase(std::find(loaded_.begin(), loaded_.end(), p.id));
  world_.dont_destroy_on_load(o);
  screen_ = o;
  showing_ = p.id;
  showing_format_ = p.format;
  show_opened_ = now();
  // Copied at opening, so reconfiguring the network does not change the countdown of an ad already
  // on screen.
  show_seconds_ = p.format == AdFormat::rewarded ? config_.rewarded_seconds
                                                 : config_.interstitial_seconds;
  ++shows_started_;
  screen->network = name_;
  screen->placement = p.id;
  screen->rewarded = p.format == AdFormat::rewarded;
  // Stays true when there is no gdpr record or no consent entry; an entry with a value other than
  // "true" turns it off.
  bool personalised = true;
  if (const auto* ads = world_.system<AdvertisingService>())
    if (const auto* gdpr = ads->metadata("gdpr"))
      if (const std::string* c = gdpr->get("consent")) personalised = *c == "true";
  screen->describe(format_name(p.format), test_mode_, personalised);
  eng::log_debug("ADS", "{}: showing {} ({})", name_, p.id, format_name(p.format));
  queue(EventKind::show_start, p.id);
}

float AdNetwork::countdown_left() const {
  if (!is_showing()) return 0;
  // A rewarded ad of 15 seconds opened at 100.0 has 11 left at 104.0, and at 116.0 the -1 is
  // clamped to 0. The subtraction is done in double so that a large clock value does not lose
  // precision.
  return std::max(0.f, show_seconds_ - float(now() - show_opened_));
}

void AdNetwork::close_ad() {
  if (showing_.empty()) return;
  // An interstitial cannot close before its countdown; a rewarded video can,
  // and then earns nothing.
  bool watched = countdown_left() <= 0;
  if (showing_format_ != AdFormat::rewarded && !watched && screen_) return;
  // Built by hand because queue() has no parameter for the completion state. It must happen before
  // showing_ is cleared, as the event copies the placement from it.
  Event e{now(), EventKind::show_complete, showing_, {}, {}};
  e.state = watched ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED;
  events_.push_back(std::move(e));
  if (screen_) world_.destroy(screen_.get());
  screen_.reset();
  showing_.clear();
}

void AdNetwork::click_ad() {
  if (!showing_.empty()) queue(EventKind::show_click, showing_);
}

// ---------------------------------------------------------------- banners

void AdNetwork::set_banner_position(BannerPosition p) {
  // Remembered even with no banner on screen; show_banner() applies it once one exists.
  banner_position_ = p;
  if (!banner_) return;
  if (eng::SceneObject* strip = banner_->find_child("strip"))
    if (auto* rt = strip->get_component<eng::RectTransform>()) {
      float y = p == BannerPosition::top_center ? 1.f : 0.f;
      // Anchors and pivot share one point, so the strip sits against the chosen edge: y is 1 at
      // the top and 0 at the bottom.
      rt->anchor_min = rt->anchor_max = rt->pivot = {0.5f, y};
    }
}

void AdNetwork::show_banner(std::string_view placement) {
  const AdNetworkConfig::Placement* p = config_.find(placement);
  if (!initialized_ || !p || p->format != AdFormat::banner || !is_loaded(placement)) {
    eng::log_debug("ADS", "{}: banner {} is not loaded", name_, placement);
    return;
  }
  // The banner object is created once and reused after a plain hide; only a destroying hide makes
  // the next show instantiate it again.
  if (!banner_) {
    eng::SceneObject* o = world_.instantiate(world_.prefab("test_ad_banner"));
    if (!o) return;
    world_.dont_destroy_on_load(o);
    banner_ = o;
    if (eng::SceneObject* label = o->find_child("strip/label"))
      if (auto* t = label->get_component<eng::Text>()) t->text = name_ + " test banner";
  }
  banner_placement_ = p->id;
  banner_->set_active(true);
  set_banner_position(banner_position_);
}

void AdNetwork::hide_banner(bool destroy) {
  if (!banner_) return;
  if (destroy) {
    world_.destroy(banner_.get());
    banner_.reset();
    // Unloads the placement shown last, so show_banner() refuses it until load() has succeeded
    // again.
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), banner_placement_), loaded_.end());
  } else {
    banner_->set_active(false);
  }
}

bool AdNetwork::banner_visible() const { return banner_ && banner_->active_self(); }

// ---------------------------------------------------------------- callbacks

void AdNetwork::deliver() {
  // Runs before the events are collected, so a load that comes due is reported in the same pass.
  finish_loads();
  if (!showing_.empty()) {
    if (!screen_) {
      // Removed by something else than its close button: the viewer did not finish it.
      Event e{now(), EventKind::show_complete, showing_, {}, {}};
      // The state keeps its default, UNKNOWN, which tells the listener that the ad was neither
      // completed nor skipped.
      events_.push_back(std::move(e));
      showing_.clear();
    } else if (auto_close() && countdown_left() <= 0) {
      close_ad();
    }
  }
  // Callbacks queued during this delivery wait for the next frame.
  due_.clear();
  // One cut-off time serves the whole pass. Due events are moved to due_ in queue order, and
  // listeners may then queue more into events_ without disturbing the loop that dispatches.
  double t = now();
  for (size_t i = 0; i < events_.size();) {
    if (events_[i].due <= t) {
      due_.push_back(std::move(events_[i]));
      events_.erase(events_.begin() + long(i));
    } else {
      ++i;
    }
  }
  for (const Event& e : due_) dispatch(e);
}

void AdNetwork::dispatch(const Event& e) {
  // Set before the listener is called, so on_initialization_complete() can call load() directly.
  if (e.kind == EventKind::init_done) initialized_ = true;
  if (e.kind == EventKind::init_failed)
    eng::log_warning("ADS", "{}: initialisation failed: {}", name_, e.message);
  // listener_ is a raw pointer into the owner behaviour, so the owner reference is tested before
  // each call; with the owner gone, the event is dropped.
  if (!listener_ || !owner_) return;
  switch (e.kind) {
    case EventKind::init_done: listener_->on_initialization_complete(); break;
    case EventKind::init_failed: listener_->on_initialization_failed(e.error, e.message); break;
    case EventKind::loaded: listener_->on_ad_loaded(e.placement); break;
    case EventKind::load_failed:
      listener_->on_ad_failed_to_load(e.placement, e.error, e.message);
      break;
    case EventKind::show_failed: listener_->on_show_failure(e.placement, e.error, e.message); break;
    case EventKind::show_start: listener_->on_show_start(e.placement); break;
    case EventKind::show_click: listener_->on_show_click(e.placement); break;
    case EventKind::show_complete: listener_->on_show_complete(e.placement, e.state); break;
  }
}
