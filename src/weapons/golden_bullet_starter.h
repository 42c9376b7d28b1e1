// golden_bullet_starter.h - the golden bullet's launch: barrel, flash, first sounds.
//
// On the golden bullet object. When it becomes active it asks for the fire
// sound; before its first frame it frees the barrel and the muzzle flash from
// the bullet (so they stay at the weapon while the bullet flies), shows the
// flash for 1 s, removes the barrel after 0.5 s, starts the flight
// (start_moving) and asks for the flight sound.
#pragma once

#include "platform/object.h"

class golden_bullet_starter : public eng::Behaviour {
 public:
  static constexpr float kMuzzleTime = 1.0f;
  static constexpr float kBarrelTime = 0.5f;

  eng::Ref<eng::SceneObject> barrel_obj;  // barrel shown at launch
  eng::Ref<eng::SceneObject> muzzle;      // launch flash
  bool reached = false;

  void on_enable() override;
  void start() override;

  static void reflect(eng::ClassBuilder<golden_bullet_starter>& c);

 private:
  void launch();
};
