// fps_controller.h - the weapon holder: kick, breathing drift, camera roll.
//
// Turns FPSmain (or its own object) each frame to its remembered rest rotation
// times the aim it keeps (yaw rotationX, pitch rotationY) plus the kick stunY,
// which a shot sets to the gun's KickPower and which falls back by a twentieth
// each frame. While the gun is zoomed it adds a slow breathing drift (Noise).
// Every physics step the camera's roll offset (CameraForceRotation: +20 then
// -5 degrees through a bolt cycle) eases back to level and the camera bobs
// with the player's speed. It also shows or hides the camera that draws the
// weapon model (HideGun), and measures the camera's turn and movement per
// frame (rotationDif, positionDif) for the gun's sway.
#pragma once

#include "platform/render/camera.h"

class CharacterMotor;

class FPSController : public eng::Behaviour {
 public:
  eng::Ref<CharacterMotor> motor;
  eng::Vec2 mouseDirection{};        // set only by Aim
  eng::Ref<eng::Camera> FPSCamera;   // the camera rolled and bobbed; first child camera if not set
  eng::Ref<eng::SceneObject> FPSmain;  // turned by the holder; its own object if not set
  eng::Ref<eng::Camera> GunView;     // draws the weapon model
  float sensitivityXMult = 1, sensitivityYMult = 1;
  float sensitivityX = 15, sensitivityY = 15;
  float minimumX = -360, maximumX = 360;
  float minimumY = -60, maximumY = 60;
  float delayMouse = 3;
  float noiseX = 0.1f, noiseY = 0.1f;
  bool Noise = false;
  float rotationX = 0, rotationY = 0, rotationXtemp = 0, rotationYtemp = 0;
  eng::Quat originalRotation{};
  float noisedeltaX = 0, noisedeltaY = 0;
  float stunY = 0;  // kick, degrees
  float breathHolderValtarget = 1, breathHolderVal = 1;
  eng::Vec3 direction{};    // the player's movement direction in the holder's space
  eng::Vec3 rotationDif{};  // the camera's turn since the last frame (Euler degrees)
  eng::Vec3 positionDif{};  // the camera's local movement since the last frame
  eng::Quat lastRotation{};
  eng::Vec3 localCameraPositionTemp{};
  eng::Quat localCameraRotationTemp{};
  eng::Vec3 localCameraRotationOffset{};  // camera roll offset, degrees

  void start() override;
  void update() override;
  void fixed_update() override;

  void HideGun(bool visible);
  void Stun(float val) { stunY = val; }
  void Holdbreath(float val) { breathHolderValtarget = val; }
  void Boost(float mult);
  void Jump(bool jump);
  void Aim(eng::Vec2 d) { mouseDirection = d; }
  void CameraForceRotation(eng::Vec3 axis) { localCameraRotationOffset = axis; }
  static float ClampAngle(float angle, float min, float max);

  static void reflect(eng::ClassBuilder<FPSController>& c);

 private:
  eng::SceneObject* turned() const { return FPSmain ? FPSmain.get() : object(); }
  void drift();
  void measure_camera();
  eng::Vec3 last_camera_position_{};
};
