// test_ad_screen.h - the full-screen test ad that a simulated network shows.
//
// Made from the prefab "test_ad_screen" by AdNetwork::show and removed by the
// network when the ad closes. The behaviour only draws the network's state
// (whose ad, the countdown, whether the reward is earned) and passes the
// presses on: the close button calls close_pressed, the ad body ad_pressed.
// The close button is shown once the network lets the ad close.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui.h"

class AdNetwork;

class test_ad_screen : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> title;         // "<network> test ad"
  eng::Ref<eng::Text> subtitle;      // placement, format, consent
  eng::Ref<eng::Text> countdown;     // seconds left, or what closing does
  eng::Ref<eng::SceneObject> close_button;
  // Set by the network that opened it.
  std::string network;
  std::string placement;
  bool rewarded = false;

  void update() override;
  void close_pressed();
  void ad_pressed();
  // Fills the labels once the network has set the fields above.
  void describe(std::string_view format, bool test_mode, bool personalised);

  static void reflect(eng::ClassBuilder<test_ad_screen>& c);

 private:
  AdNetwork* owner() const;
  int shown_seconds_ = -1;
};
