// gun_handdle.cpp - equipping one of the player's guns.
#include "weapons/gun_handdle.h"

#include "startup/stored_keys.h"
#include "weapons/fps_controller.h"
#include "weapons/game_data.h"
#include "weapons/gun.h"

namespace {
// Decides which gun is in hand and passes the player's commands on to it. start() prepares the
// guns and ends in SwitchGun(int), which the cycling switch and the listener go through as well.
// That call sets CurrentGun, and the commands do nothing while it is null.
const eng::Name k_tutorial{"tutorial"};
const eng::Name k_shoot_with_sniper{"shoot_with_sniper"};
const eng::Name k_shoot_with_rpg{"shoot_with_rpg"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_switch_gun{"switch_gun"};
constexpr int k_tut_sniper = 2, k_tut_rpg = 4;
constexpr int k_weapon_announced = 2;  // the HUD hears when weapon 2 is taken
}  // namespace

void GunHanddle::start() {
  if (Guns.empty()) {
    std::vector<Gun*> found;
    object()->get_components_in_children<Gun>(found);
    for (Gun* g : found) Guns.push_back(g);
  }
  // Each gun notes the camera's field of view here, before one is equipped, as the value its
  // unzoomed view returns to.
  for (const eng::Ref<Gun>& g : Guns) {
    if (!g) continue;
    g->NormalCamera = FPScamera;
    if (FPScamera) g->fovTemp = FPScamera->field_of_view;
  }
  game_data* stats = game_data::Instance();
  // Cycling starts from the stored weapon, or from 0 without game_data.
  temp = stats ? stats->get_ist_weapon_no() : 0;
  SwitchGun(temp);
}

void GunHanddle::SwitchGun(int index) {
  // Stored before the camera test, so a switch asked for while the player camera is off changes
  // the saved weapon but not the gun in hand.
  if (game_data* stats = game_data::Instance()) {
    stats->set_ist_weapon_no(index);
    stats->setvalues();
  }
  if (FPScamera && FPScamera->is_active_and_enabled()) {
    for (const eng::Ref<Gun>& g : Guns)
      if (g) g->SetActive(false);
    // For an index outside the list or an empty slot, GunIndex and CurrentGun keep their old
    // values although every gun has just been deactivated.
    if (index >= 0 && index < static_cast<int>(Guns.size()) && Guns[size_t(index)]) {
      GunIndex = index;
      CurrentGun = Guns[size_t(index)];
      CurrentGun->SetActive(true);
      tutorial_hints();
    }
  }
  if (index == k_weapon_announced)
    if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui))
      world().send_message(hud, k_switch_gun);
}

// Gives each hint once per flag. The flag is cleared even when no tutorial object was there to
// receive the message.
void GunHanddle::tutorial_hints() {
  int tut = world().settings().get_int(keys::tut);
  eng::SceneObject* tutorial = world().find_with_tag(k_tutorial);
  if (tut == k_tut_sniper && once_sniper) {
    if (tutorial) world().send_message(tutorial, k_shoot_with_sniper);
    once_sniper = false;
  } else if (tut == k_tut_rpg && once_rpg) {
    if (tutorial) world().send_message(tutorial, k_shoot_with_rpg);
    once_rpg = false;
  }
}

void GunHanddle::SwitchGun() {
  // With three guns temp runs 0, 1, 2, 0. The cast to int matters for an empty list: the limit
  // becomes -1 and temp goes to 0, where an unsigned size would wrap round. SwitchGun(int) leaves
  // temp alone, so cycling goes on from its own last number.
  temp = temp >= static_cast<int>(Guns.size()) - 1 ? 0 : temp + 1;
  SwitchGun(temp);
}

void GunHanddle::SWitchGunListner(int) { SwitchGun(counterGun); }

void GunHanddle::Zoom() {
  if (CurrentGun) CurrentGun->Zoom();
}
void GunHanddle::Reload() {
  if (CurrentGun) CurrentGun->Reload();
}
void GunHanddle::Shoot() {
  if (CurrentGun) CurrentGun->Shoot();
}
void GunHanddle::ZoomAdjust(int delta) {
  if (CurrentGun) CurrentGun->ZoomDelta(delta);
}
void GunHanddle::HoldBreath(int noiseMult) {
  if (CurrentGun && CurrentGun->FPSmotor)
    CurrentGun->FPSmotor->Holdbreath(static_cast<float>(noiseMult));
}

void GunHanddle::hide_gun() {
  // Clears the shared zoom flag directly instead of calling Zoom(), and does so even when no gun
  // is in hand.
  Gun::Zooming = false;
  if (CurrentGun) CurrentGun->object()->set_active(false);
}

// SwitchGun is overloaded, so the cast picks the indexed version, while the cycling one is
// registered through switch_next().
void GunHanddle::reflect(eng::ClassBuilder<GunHanddle>& c) {
  c.field("FPScamera", &GunHanddle::FPScamera)
      .field("Guns", &GunHanddle::Guns)
      .field("GunIndex", &GunHanddle::GunIndex)
      .field("CurrentGun", &GunHanddle::CurrentGun)
      .field("temp", &GunHanddle::temp)
      .field("once_sniper", &GunHanddle::once_sniper)
      .field("once_rpg", &GunHanddle::once_rpg)
      .field("counterGun", &GunHanddle::counterGun)
      .op("SwitchGun", static_cast<void (GunHanddle::*)(int)>(&GunHanddle::SwitchGun))
      .op("SwitchGunNext", &GunHanddle::switch_next)
      .op("SWitchGunListner", &GunHanddle::SWitchGunListner)
      .op("Zoom", &GunHanddle::Zoom)
      .op("Reload", &GunHanddle::Reload)
      .op("Shoot", &GunHanddle::Shoot)
      .op("ZoomAdjust", &GunHanddle::ZoomAdjust)
      .op("HoldBreath", &GunHanddle::HoldBreath)
      .op("hide_gun", &GunHanddle::hide_gun);
}

ENG_REGISTER(GunHanddle);
