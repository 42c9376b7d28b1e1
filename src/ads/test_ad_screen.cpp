// test_ad_screen.cpp - drawing the showing test ad.
#include "ads/test_ad_screen.h"

#include <cmath>

#include <fmt/format.h>

#include "ads/ad_network.h"
#include "ads/advertising_service.h"

// Connects the ad's labels and buttons to the simulated network that opened it. The network is
// looked up by name through AdvertisingService on each use, so no pointer to it is kept, and null
// comes back when the service is absent. Updates and presses both go through this lookup and do
// nothing when it yields null.
AdNetwork* test_ad_screen::owner() const {
  auto* ads = world().system<AdvertisingService>();
  return ads ? ads->network(network) : nullptr;
}

// The test-mode part brings its own leading dash, so leaving it out leaves no gap: "P - F - test
// mode - personalised ads" against "P - F - personalised ads".
void test_ad_screen::describe(std::string_view format, bool test_mode, bool personalised) {
  if (title) title->text = network + " test ad";
  if (subtitle)
    subtitle->text = fmt::format("{} - {}{} - {} ads", placement, format,
                                 test_mode ? " - test mode" : "",
                                 personalised ? "personalised" : "non-personalised");
}

void test_ad_screen::update() {
  AdNetwork* net = owner();
  if (!net) return;
  // Rounds up, so 4.2 s left reads 5 and 0 is reached only when the countdown has fully run out.
  int left = int(std::ceil(net->countdown_left()));
  // Labels and button are touched only when the whole second changes; the initial -1 lets a first
  // value of 0 or more through.
  if (left == shown_seconds_) return;
  shown_seconds_ = left;
  if (close_button) close_button->set_active(rewarded || left <= 0);
  if (!countdown) return;
  if (left > 0)
    countdown->text = rewarded ? fmt::format("Reward in {} s - closing now earns nothing", left)
                               : fmt::format("You can close this ad in {} s", left);
  else
    countdown->text = rewarded ? "Reward earned - close the ad" : "Close the ad";
}

void test_ad_screen::close_pressed() {
  if (AdNetwork* net = owner()) net->close_ad();
}

void test_ad_screen::ad_pressed() {
  if (AdNetwork* net = owner()) net->click_ad();
}

void test_ad_screen::reflect(eng::ClassBuilder<test_ad_screen>& c) {
  c.field("title", &test_ad_screen::title)
      .field("subtitle", &test_ad_screen::subtitle)
      .field("countdown", &test_ad_screen::countdown)
      .field("close_button", &test_ad_screen::close_button)
      .field("network", &test_ad_screen::network)
      .field("placement", &test_ad_screen::placement)
      .field("rewarded", &test_ad_screen::rewarded)
      .op("close_pressed", &test_ad_screen::close_pressed)
      .op("ad_pressed", &test_ad_screen::ad_pressed);
}

ENG_REGISTER(test_ad_screen);
