// firing_state_gun.h - the gun that a soldier's firing animation plays.
//
// Soldiers whose movement behaviour launches no bullets of its own (the
// wandering soldier at its firing points, the wave soldier between its
// walks) fire from their controller's firing states: a state carrying
// `firing_tag` sends the "fire" event on the frame its clip kicks the rifle
// (data/animation: "events": [{"time": 0.75, "op": "fire"}]), and one enemy
// bullet flies at the main camera, scattered the way soldiers miss, and every
// fifth exactly at the player. It holds its fire whenever the soldier may
// not act (see soldier_behaviour.h), during a golden bullet, and once the
// soldier is dead (its controller is gone).
#pragma once

#include "enemies/soldier_behaviour.h"

class firing_state_gun : public soldier_behaviour {
 public:
  eng::Name firing_tag{"firing_stand_tag"};
  eng::PrefabRef bullet;
  eng::Ref<eng::SceneObject> bullet_fire_pos;  // muzzle point
  int bullet_count = 0;
  eng::Ref<eng::SceneObject> player;
  eng::Ref<eng::SceneObject> main_camera;

  void start() override;
  // The firing state's event: one bullet, if the state being played (or faded
  // into) carries `firing_tag` and the soldier may act.
  void fire();

  static void reflect(eng::ClassBuilder<firing_state_gun>& c);
};
