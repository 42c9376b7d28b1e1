// gun.h - one of the player's weapons: zoom, cameras, firing, bolt and reload.
//
// Every weapon under the player (sniper rifles, automatic rifles, the machine
// gun, the rocket launcher) carries a Gun; GunHanddle equips one of them and
// that one's object is tagged "gun". The kind flags pick the rules:
//   automatic      SemiAuto and InfinityAmmo: holds fire, reach 50, no scope
//   machine gun    automatic with a spinning barrel (rot), zoom panel without scope
//   rocket launcher  one rocket per load from a counted reserve
//   sniper rifle   anything else: bolt action, scope camera, reach 1500
//
// Zoom. Zoom() toggles Zooming. A sniper rifle switches to the scope camera
// (its field of view starts at 30 degrees and eases toward 5) and back; while
// zoomed every gun sets the player camera's field of view to
//   45 - h x zoom_threshold        (zoom_threshold = 5 x zoom level + 20)
// with h the zoom dial's fraction (0.01 for automatic weapons), so zoom level 1
// gives 20 degrees at a full dial and 30 at 60 %. Turning the dial back to 5 %
// or less zooms out again. Unzoomed the view eases back to its own field of
// view. The look multipliers of the weapon holder follow MouseSensitive, or
// MouseSensitiveZoom while zoomed.
//
// Firing. Shoot() fires when the gun is equipped, FireRate has passed since
// the last shot, the state is ready (gunState 0) and a bullet is loaded. One
// ray from the aiming camera through the screen centre (layer 8 ignored)
// decides the shot at once: 1000 for a head plus gun_damage for any part of
// an enemy, 0 for scenery. The first hit of the mission alarms every soldier.
// The shot at the last soldier becomes a golden bullet (bullet_manager);
// otherwise a player bullet flies to the hit point and delivers the damage.
// Two misses in a row on scenery after the alarm cost a sniper health.
//
// Firing states (gunState), run every frame with the gun's clips:
//   100 not ready (until equipped; while running)   0 ready
//   1 cooldown after a bolt-action shot (CooldownTime)
//   2 bolt cycle: the case is ejected at BoltTime of the bolt clip, a new
//     load is in once the clip is 90 % through
//   3 reload asked for (no loads left)  4 reloading (90 % of the reload clip)
// Ammunition: AmmoIn bullets in the load (clip_size_bullets per load), Clip
// loads left, ClipSize loads per reload, AmmoPack the reserve (the rocket
// launcher's rockets). Automatic weapons count their magazine in Clip: every
// shot refills AmmoIn and takes one from Clip.
//
// Scene data: the cameras, panels and buttons, the clip names (IdlePose,
// ShootPose, ReloadPose, BoltPose, Run_anim) on this object's AnimationPlayer,
// the "zooming" / "running" bools and the "state1" zoom-in state of its
// Animator, the muzzle, shell and bullet templates and the sounds.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/render/camera.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace eng {
struct RaycastHit;
}
class MouseLook;
class FPSController;
class InGameGUI;
class rotate;

class Gun : public eng::Behaviour {
 public:
  // ------------------------------------------------------------ scene data
  eng::Ref<eng::SceneObject> hud_canvas;
  eng::Ref<MouseLook> main_mouselook, scope_mouslook;
  eng::Ref<eng::Camera> main_camera, scope_camera;
  bool is_scope_active = false;
  int main_camera_mask_default = -1, main_camera_mask_scope = -1;
  eng::Ref<eng::Image> crosshair;
  bool is_machine_gun = false, is_rocket_launcher = false;
  eng::Ref<eng::SceneObject> zoom_btn, shoot_btn;
  eng::Ref<eng::SceneObject> MissileOuter;  // where player bullets appear
  bool Active = true;                       // equipped and may act
  eng::PrefabRef Shell;                     // spent case
  eng::Ref<eng::SceneObject> ShellSpawn;
  eng::Ref<eng::Camera> NormalCamera;  // camera whose field of view is zoomed
  float FireRate = 0.2f;               // seconds between shots at least
  float KickPower = 10;                // degrees the holder tips up per shot
  std::vector<float> ZoomFOVLists;     // zoom steps
  static int IndexZoom;                // current zoom step (shared)
  float CooldownTime = 0.8f;
  float BoltTime = 0.35f;  // fraction of the bolt clip at which the case flies
  bool HideGunWhileZooming = true;
  eng::AudioClipRef SoundGunFire, SoundBoltEnd, SoundBoltStart, SoundReloadStart;
  float MouseSensitive = 1;
  static bool Zooming;  // the equipped gun is zoomed (shared)
  bool SemiAuto = false;
  bool InfinityAmmo = true;
  int Clip = 30;
  int ClipSize = 30;
  int AmmoIn = 1;
  int AmmoPack = 90;
  float gun_assign_speed = 0;  // top barrel spin of the machine gun
  eng::Ref<rotate> rot;        // the machine gun's barrel spinner
  float MouseSensitiveZoom = 0.5f;
  bool boltout = false;  // the case of this bolt cycle is out
  float timefire = 0;    // game time of the last shot
  int gunState = 100;
  eng::Ref<eng::AudioSource> audiosource;
  bool called = false;  // the zoom fade has been triggered
  float fovTemp = 60;   // unzoomed field of view of NormalCamera
  float cooldowntime = 0;
  eng::Quat rotationTemp{};
  eng::Vec3 positionTemp{};
  std::string IdlePose = "Idle", ShootPose = "Shoot", ReloadPose = "Reload", BoltPose = "Bolt",
              Run_anim = "Run";
  eng::Ref<FPSController> FPSmotor;  // the weapon holder
  eng::Ref<eng::SceneObject> zoom_panel, non_zoom_panel;
  float screen_width_mid = 640, screen_height_mid = 400;
  float lerper = 0;  // machine-gun spin ramp, 0..1
  int bullet_missed = 0, cons_bullet_miss = 0;
  static bool flag_alarmed;  // the enemies have been alarmed (shared)
  float value_radial_slider = 0;  // the zoom dial, percent
  eng::Ref<eng::SceneObject> golden_bullet_pos;
  eng::PrefabRef golden_bullet_obj;
  eng::Ref<eng::Slider> zoom_slider;
  float zoom_threshold = 25;
  int clip_size_bullets = 1;
  eng::Ref<eng::SceneObject> clip_size_panel;
  eng::Ref<eng::SceneObject> head_shot_obj;
  eng::Ref<eng::SceneObject> ingame_music;
  bool zoom_pressed = false;  // the zoom-in animation is running
  int gun_damage = 0;
  eng::PrefabRef player_bullet;
  eng::Ref<eng::Animator> anim_controller;
  bool once = false;
  static int head_shot_count;  // head shots this mission (shared; cleared as a mission opens)
  // Shots fired this mission and those that hit an enemy (the results' accuracy).
  static int shots_fired, shots_on_target;
  bool hide_zoom = false;
  eng::Ref<eng::SceneObject> muzzle;
  eng::Ref<eng::SceneObject> gun_view;  // the weapon model (with its camera, if any)
  eng::Ref<eng::SceneObject> move_gun;  // where the model goes while running
  eng::Vec3 gun_start_pos{};            // model position when running started
  eng::Ref<eng::SceneObject> rocket;    // the rocket shown on the launcher
  eng::Ref<InGameGUI> in_game_gui;
  int temp_gun_state = 0;
  eng::Ref<eng::Camera> raycast_camera;
  bool gun_with_animator = true;
  eng::Vec3 temp_gun_view_original_pos{-0.114f, 0.156f, -0.311f};
  static eng::Ref<Gun> instance;  // the last gun created

  // ------------------------------------------------------------ hooks
  void awake() override;
  void start() override;
  void on_enable() override;
  void on_disable() override;
  void update() override;
  void fixed_update() override;

  // ------------------------------------------------------------ zoom and cameras
  void Zoom();
  void ZoomDelta(int plus);
  void SetActive(bool active);
  void fov_radial_slider_value(float recieve) { value_radial_slider = recieve; }
  void update_rocket();
  void activate_main_camera();
  void activate_scope_camera();

  // ------------------------------------------------------------ running pose
  void run();
  void stop();
  void active_panel();

  // ------------------------------------------------------------ firing
  void Shoot();
  void Reload();
  void bullet_fired();
  void alarm_enemies();

  bool automatic() const { return SemiAuto && InfinityAmmo; }

  static void reflect(eng::ClassBuilder<Gun>& c);

 private:
  // Zoom and aim, in frame order.
  void ease_scope();
  void tint_crosshair();
  bool rocket_spent() const;
  void end_zoom_in_animation();
  void spin_barrel(bool firing);
  void hand_off_sensitivity();
  void zoom_field_of_view();
  eng::Task disable_main_view();
  // Firing.
  bool aim_ray(float reach, eng::RaycastHit& hit);
  float head_shot(eng::SceneObject*& o);
  bool fire_golden_bullet(eng::SceneObject* o, eng::Vec3 p);
  void spawn_player_bullet(eng::SceneObject* o, eng::Vec3 p, eng::Vec3 normal, float damage);
  void miss_penalty();
  void after_shot();
  void eject_case();
  eng::Task muzzle_flash();
  void firing_state_machine();
  void watch_clip_progress();
  void state_ready();
  void state_cooldown();
  void state_bolt();
  void state_reload_request();
  void state_reloading();
  // Clips and controller.
  eng::AnimationPlayer* clips() const;
  float progress(const std::string& clip) const;
  bool has_clip(const std::string& clip) const;
  void cross_fade(const std::string& clip, float seconds);
  void play_alone(const std::string& clip);
  void controller_bool(const char* name, bool v);
  void play_sound(const eng::AudioClipRef& clip);
  void show(const eng::Ref<eng::SceneObject>& o, bool on);
  void send_hud(eng::Name op, const eng::Value& arg = {}, bool require = true);
  eng::SceneObject* hud_object() const;
  float now() const;
};
