// store_item_controller.h - the support items a mission can spend.
//
// One per mission scene, on the object tagged "store_item_controller"; the
// HUD's item buttons call it. It keeps in-mission copies of the four stored
// counts ("air_strike_count", "medic_pack_count", "shield_count",
// "rocket_count"), spends them (each spend lowers the copy by one and stores
// it at once; a count at 0 spends nothing, so none ever goes below 0) and
// starts each item's effect:
//   air strike   bombard_enemies: the automatic head shot (auto_obj)
//   medic pack   use_medic_kit: the wave soldiers now on the field
//                (enemy_attacking_1) are slowed for 10 s; the HUD's
//                SlowTimerImage shows meanwhile (its fill runs down when it is
//                a filled image), and the slow-motion button works again after
//   rockets      consume_rocket, after each rocket the launcher fires
//   revival      respwan_player: use_medic_kit to the player
// On creation a missing key is written with 1, 1, 0, 0. A stored count below
// 0 (a bad value) is used as 0, with a log line, and left in the store.
// The HUD calls calculate_variable_values after purchases made in the mission.
//
// An air strike is spent only when its shot can start: with no automatic
// shot in the scene, or while one is still running, the press does nothing.
// A medic pack that cannot be used (no player) gives the HUD its button back.
#pragma once

#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"

class auto_shoot;
class InGameGUI;
class enemy_attacking_1;

class store_item_controller : public eng::Behaviour {
 public:
  static constexpr float kSlowMotionTime = 10;  // seconds

  eng::Ref<auto_shoot> auto_obj;   // the scene's auto_shoot when not set
  eng::Ref<eng::SceneObject> player;
  eng::Ref<InGameGUI> gui_script;
  int air_strike_count = 0, medic_pack_count = 0, shield_count = 0, rocket_count = 0;
  bool can_bombar = false;  // set before the first frame; not otherwise used

  void awake() override;
  void start() override;
  void update() override;

  void bombard_enemies();
  void consume_air_strike();
  void use_medic_kit();
  void consume_rocket();
  void respwan_player();
  void calculate_variable_values();
  void set_gui_values();

  static void reflect(eng::ClassBuilder<store_item_controller>& c);

 private:
  eng::Task slow_motion();
  bool spend(int& count, const char* key);
  void show_slow_timer(bool on);
  double slow_until_ = -1;  // game time the slow motion ends, or -1
};
