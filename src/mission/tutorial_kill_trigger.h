// tutorial_kill_trigger.h - tells the lesson that an enemy fell to the weapon it teaches.
//
// Sits beside `tutorial` on the tutorial panel. While the stored lesson step
// "tut" is `step`, a frame in which soldiers were killed (GameManager::
// soldier_killed grew) with the equipped gun of kind `weapon` runs `on_kill`
// (the scene binds it to enemy_dead_with_assult or enemy_dead_with_sniper).
// A kill with another weapon, or at another step, only moves the count on.
//
// `weapon` is one of
//   "assault"  an automatic rifle (holds fire, no scope), not the machine gun
//   "sniper"   a bolt-action rifle with a scope
//   "rocket"   the rocket launcher
//   "any"      whatever is in hand
// Any other value is logged once and read as "any", so a lesson never stalls
// on a misspelt scene value.
#pragma once

#include <string>

#include "platform/ui.h"
#include "platform/world.h"

class Gun;

class tutorial_kill_trigger : public eng::Behaviour {
 public:
  int step = 1;
  std::string weapon = "any";
  eng::UiEvent on_kill;

  int last_killed = 0;  // the kill count already seen

  void on_enable() override;
  void start() override;
  void update() override;

  // True when `gun` (the equipped one, may be null) is of the kind named by
  // `weapon`; unknown names match any gun.
  static bool is_kind(const Gun* gun, const std::string& weapon);

  static void reflect(eng::ClassBuilder<tutorial_kill_trigger>& c);
};
