// gun_handdle.h - the weapon switcher on the player.
//
// Guns is the player's list of weapons; an index into it is the weapon number
// that the stored settings and game_data use. Equipping a weapon stores it as
// the equipped one and reloads its upgrade levels, hides every gun and shows
// the chosen one (only while the player camera is on: not while scoped). An
// index outside the list equips nothing but is still stored. Before the first
// frame it gives every gun the player camera (NormalCamera) and equips the
// stored weapon.
//
// Operations for buttons and messages: SwitchGun(index), SwitchGunNext (the
// cycling switch: 0, 1, ..., last, 0), SWitchGunListner, Zoom, Reload, Shoot,
// ZoomAdjust(delta), HoldBreath(mult), hide_gun.
#pragma once

#include <vector>

#include "platform/render/camera.h"

class Gun;

class GunHanddle : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> FPScamera;  // given to every gun as NormalCamera
  std::vector<eng::Ref<Gun>> Guns;  // the active guns below the player if empty
  int GunIndex = 0;
  eng::Ref<Gun> CurrentGun;
  int temp = 0;  // weapon number of the cycling switch
  bool once_sniper = true, once_rpg = true;
  int counterGun = 0;

  void start() override;

  void SwitchGun(int index);
  void SwitchGun();
  void SWitchGunListner(int index);
  void Zoom();
  void Reload();
  void Shoot();
  void ZoomAdjust(int delta);
  void HoldBreath(int noiseMult);
  void hide_gun();

  static void reflect(eng::ClassBuilder<GunHanddle>& c);

 private:
  void switch_next() { SwitchGun(); }
  void tutorial_hints();
};
