// fps_controller.cpp - the weapon holder's kick, drift and camera motion.
#include "weapons/fps_controller.h"

#include <cmath>

#include "platform/world.h"
#include "weapons/aim_drift.h"
#include "weapons/character_motor.h"

namespace {
// Turns the weapon holder and moves its camera in two separate steps. update smooths the requested
// aim, adds drift and kick, turns the holder and then measures how far the camera moved since the
// last frame; fixed_update eases the camera's roll and applies the bob. start must come first,
// because both work from the rest poses it stores.
constexpr float k_kick_decay = 20;       // a twentieth of the kick goes each frame
constexpr float k_camera_ease = 3;       // per second, roll and camera rotation
constexpr float k_bob_rate = 9;          // radians per second of the bob wave
constexpr float k_bob_per_speed = 0.004f;  // bob height per unit of speed
constexpr float k_bob_max_speed = 10;

eng::Vec3 wrapped(eng::Vec3 e) {
  return {eng::wrap_angle(e.x), eng::wrap_angle(e.y), eng::wrap_angle(e.z)};
}
}  // namespace

void FPSController::start() {
  if (!FPSCamera) {
    for (eng::SceneObject* c : object()->children())
      if (eng::Camera* cam = c->get_component_in_children<eng::Camera>(true)) {
        FPSCamera = cam;
        break;
      }
  }
  if (FPSCamera) {
    localCameraPositionTemp = FPSCamera->object()->local_position();
    localCameraRotationTemp = FPSCamera->object()->local_rotation();
    lastRotation = FPSCamera->object()->rotation();
    // Seeded with the rest position, so the first positionDif is not the camera's whole offset
    // from its parent.
    last_camera_position_ = localCameraPositionTemp;
  }
  if (!motor) motor = get_component<CharacterMotor>();
  // Taken once. update rebuilds the local rotation from it every frame, so a rotation set
  // elsewhere later is overwritten.
  originalRotation = turned()->local_rotation();
}

void FPSController::update() {
  float dt = world().delta_time();
  float ts = world().time_scale();
  // Closes the gap to 1 by the fraction dt: a boost of 2 becomes 1.98 after a 0.02 s frame.
  if (motor) motor->boostMults += (1 - motor->boostMults) * dt;
  // Counted in frames, not seconds: a kick of 10 becomes 9.5, then 9.025.
  stunY += (0 - stunY) / k_kick_decay;
  // Must run before the targets are summed, since they add this frame's noise deltas.
  drift();
  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
  // Moves the smoothed angle part of the way to its target: with delayMouse 3 and normal time, a
  // target of 9 gives 3, then 5. At time scale 0 the aim stands still, while the targets can still
  // change. delayMouse must not be 0.
  rotationX += ts * (rotationXtemp - rotationX) / delayMouse;
  rotationY += ts * (rotationYtemp - rotationY) / delayMouse;
  // Both values are zeroed together; resetting only the smoothed one would send it chasing the old
  // target around again.
  if (rotationX >= 360 || rotationX <= -360) rotationX = rotationXtemp = 0;
  rotationX = ClampAngle(rotationX, minimumX, maximumX);
  rotationY = ClampAngle(rotationY, minimumY, maximumY);
  eng::Quat yaw = eng::Quat::angle_axis(rotationX, eng::Vec3::up());
  // The kick joins after the clamp, so it can tip the view past the pitch limits and never alters
  // the kept aim.
  eng::Quat pitch = eng::Quat::angle_axis(rotationY + stunY, -eng::Vec3::right());
  // Yaw comes before pitch, so the pitch turns about the already yawed sideways axis and adds no
  // roll.
  turned()->set_local_rotation(originalRotation * yaw * pitch);
  // Eases after the aim was built, so a new Holdbreath target affects the drift from the next
  // frame: from 1 toward 0 it goes 0.9, then 0.81.
  breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10;
  measure_camera();
}

// Clears the deltas when Noise is off; otherwise update would keep adding the last drift to the
// aim every frame.
void FPSController::drift() {
  if (!Noise) {
    noisedeltaX = noisedeltaY = 0;
    return;
  }
  drift_aim(world(), noiseX, noiseY, noisedeltaX, noisedeltaY);
}

// Overwrites the stored pose with the current one, so it must run once per frame: a second call
// would report no movement.
void FPSController::measure_camera() {
  if (!FPSCamera) return;
  eng::SceneObject* cam = FPSCamera->object();
  eng::Quat now = cam->rotation();
  // The inverse of the old rotation times the new one gives the turn in the camera's own earlier
  // axes, not the world's.
  rotationDif = wrapped((lastRotation.inverse() * now).euler_angles());
  lastRotation = now;
  positionDif = cam->local_position() - last_camera_position_;
  last_camera_position_ = cam->local_position();
  eng::Vec3 v = motor ? motor->velocity : eng::Vec3{};
  // Height is dropped so that jumping or falling does not count as a walking direction.
  v.y = 0;
  direction = turned()->inverse_transform_direction(v).normalized();
}

void FPSController::fixed_update() {
  if (!FPSCamera) return;
  float dt = world().delta_time();
  // The clamp keeps a long step from overshooting the rest pose; a 0.02 s step gives 0.06.
  float k = eng::clamp01(k_camera_ease * dt);
  localCameraRotationOffset = eng::lerp(localCameraRotationOffset, eng::Vec3{}, k);
  eng::SceneObject* cam = FPSCamera->object();
  eng::Quat rest = localCameraRotationTemp * eng::Quat::euler(localCameraRotationOffset);
  // The camera chases a target that is itself easing back to level, so a forced roll swings in and
  // out without a jump.
  cam->set_local_rotation(eng::slerp(cam->local_rotation(), rest, k));
  float speed = motor ? std::min(motor->speed(), k_bob_max_speed) : 0;
  float t = static_cast<float>(world().time().time);
  // At the speed cap of 10 the bob reaches 0.04 units either way; with no motor or no speed it is
  // 0.
  float bob = std::sin(t * k_bob_rate) * speed * k_bob_per_speed;
  // Added to the stored rest position, not the current one, so the bob cannot build up.
  cam->set_local_position(localCameraPositionTemp + eng::Vec3{0, bob, 0});
}

// Passing true shows the weapon camera and false hides it.
void FPSController::HideGun(bool visible) {
  if (GunView) GunView->set_enabled(visible);
}

// Sets only a starting value, which update pulls back toward 1 from then on.
void FPSController::Boost(float mult) {
  if (motor) motor->boostMults = mult;
}

void FPSController::Jump(bool jump) {
  if (motor) motor->jump = jump;
}

// Removes at most one full turn before clamping: 370 becomes 10, while exactly 360 stays 360.
float FPSController::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return eng::clamp(angle, min, max);
}

void FPSController::reflect(eng::ClassBuilder<FPSController>& c) {
  c.field("motor", &FPSController::motor)
      .field("mouseDirection", &FPSController::mouseDirection)
      .field("FPSCamera", &FPSController::FPSCamera)
      .field("FPSmain", &FPSController::FPSmain)
      .field("GunView", &FPSController::GunView)
      .field("sensitivityXMult", &FPSController::sensitivityXMult)
      .field("sensitivityYMult", &FPSController::sensitivityYMult)
      .field("sensitivityX", &FPSController::sensitivityX)
      .field("sensitivityY", &FPSController::sensitivityY)
      .field("minimumX", &FPSController::minimumX)
      .field("maximumX", &FPSController::maximumX)
      .field("minimumY", &FPSController::minimumY)
      .field("maximumY", &FPSController::maximumY)
      .field("delayMouse", &FPSController::delayMouse)
      .field("noiseX", &FPSController::noiseX)
      .field("noiseY", &FPSController::noiseY)
      .field("Noise", &FPSController::Noise)
      .field("rotationX", &FPSController::rotationX)
      .field("rotationY", &FPSController::rotationY)
      .field("rotationXtemp", &FPSController::rotationXtemp)
      .field("rotationYtemp", &FPSController::rotationYtemp)
      .field("originalRotation", &FPSController::originalRotation)
      .field("noisedeltaX", &FPSController::noisedeltaX)
      .field("noisedeltaY", &FPSController::noisedeltaY)
      .field("stunY", &FPSController::stunY)
      .field("breathHolderValtarget", &FPSController::breathHolderValtarget)
      .field("breathHolderVal", &FPSController::breathHolderVal)
      .field("direction", &FPSController::direction)
      .field("rotationDif", &FPSController::rotationDif)
      .field("positionDif", &FPSController::positionDif)
      .field("localCameraRotationOffset", &FPSController::localCameraRotationOffset)
      .op("HideGun", &FPSController::HideGun)
      .op("Stun", &FPSController::Stun)
      .op("Holdbreath", &FPSController::Holdbreath)
      .op("Boost", &FPSController::Boost)
      .op("Jump", &FPSController::Jump);
}

ENG_REGISTER(FPSController);
