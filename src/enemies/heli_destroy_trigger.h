// heli_destroy_trigger.h - blows a helicopter up when it strikes something in
// physics layer 15 (what that layer holds is level content): it sends
// `explode_barrel_rocket` to its own object, where the explosive behaviour
// answers, and `play_blast_shot` to the voice player ("interactive_sound").
#pragma once

#include "platform/world.h"

class heli_destroy_trigger : public eng::Behaviour {
 public:
  static constexpr int k_blast_layer = 15;

  void on_collision_enter(const eng::Contact& c) override;
  static void reflect(eng::ClassBuilder<heli_destroy_trigger>&) {}
};
