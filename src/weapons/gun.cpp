// gun.cpp - the gun's start-up, zoom, cameras, per-frame aiming, sway and
// running pose. Firing, the bolt cycle and reloads are in gun_firing.cpp.
//
// Sections:
//   [start]    creation, start-up from the weapon statistics, (de)activation
//   [zoom]     Zoom, zoom steps, the two cameras
//   [frame]    the per-frame update in its order, weapon sway
//   [running]  the running pose of assault movement
//   [helpers]  clips, controller, sounds, HUD
#include "weapons/gun.h"

#include <cmath>

#include "ambient/rotate.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/nav_markers.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "startup/stored_keys.h"
#include "weapons/character_motor.h"
#include "weapons/fps_controller.h"
#include "weapons/game_data.h"
#include "weapons/hit_targets.h"
#include "weapons/mouse_look.h"
#include "weapons/weapon_stats.h"

// Drives a weapon from its start-up until it is put away. start() turns the weapon's statistics
// into ammo, damage and a zoom limit; update() then eases the view, tests the aim and runs the
// firing steps according to the state Zoom() and run() leave behind, and fixed_update() sways the
// model. Zoom() splits by weapon kind: machine guns, automatics and launchers zoom without the
// scope camera, other guns switch to it. The static fields are shared between guns, so start()
// resets those that must not carry over a weapon switch.
int Gun::IndexZoom = 0;
bool Gun::Zooming = false;
bool Gun::flag_alarmed = false;
int Gun::head_shot_count = 0;
int Gun::shots_fired = 0;
int Gun::shots_on_target = 0;
eng::Ref<Gun> Gun::instance;

namespace {
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_Player{"Player"};
const eng::Name k_fade{"fade"};
const eng::Name k_fade_in{"fade_in"};
const eng::Name k_tutorial{"tutorial"};
const eng::Name k_zoom_move_tut{"zoom_move_tut"};
const eng::Name k_zoom_pressed{"zoom_pressed"};
const eng::Name k_now_move{"now_move"};
const eng::Name k_state1{"state1"};
const eng::Name k_update_rocket_value{"update_rocket_value"};
const eng::Name k_disbale_out_of_rocket{"disbale_out_of_rocket"};
const eng::Name k_rocket_finished{"rocket_finished"};

constexpr float k_scope_start_fov = 30;
constexpr float k_scope_fov = 5;
constexpr float k_scope_ease = 1.5f;  // per second
constexpr float k_fade_threshold = 0.05f;
constexpr float k_crosshair_reach_automatic = 30;
constexpr float k_crosshair_reach = 15000;
constexpr float k_barrel_spin_up = 50, k_barrel_spin_down = 1;
constexpr float k_machine_gun_spin = 500;
constexpr int k_tut_zoom_move = 2;
constexpr float k_run_model_reach = 5;  // units the model moves toward move_gun
}  // namespace

// ================================================================ [start]

void Gun::awake() {
  instance = this;
  // The rest pose is taken before fixed_update() starts to sway the model. The sway is added to
  // these values and not to the current pose, so it cannot wander off.
  rotationTemp = object()->local_rotation();
  positionTemp = object()->local_position();
  if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui))
    in_game_gui = hud->get_component<InGameGUI>();
  bullet_missed = 0;
}

void Gun::start() {
  temp_gun_view_original_pos = {-0.114f, 0.156f, -0.311f};
  // head_shot_count belongs to the mission (GameManager clears it as the
  // mission scene opens): a weapon switch must not lose the head shots so far.
  flag_alarmed = false;
  IndexZoom = 0;
  // Clips go on advancing while the model is out of view, so progress() does not stand still.
  if (eng::AnimationPlayer* p = clips()) p->culling = eng::AnimationCulling::always_animate;

  FPSmotor = root_of(object())->get_component_in_children<FPSController>(true);
  Zooming = false;
  show(zoom_panel, false);

  audiosource = get_component<eng::AudioSource>();
  // Read before a zoom can change it: this is the width zoom_field_of_view() eases back to and
  // SetActive() restores.
  if (NormalCamera) fovTemp = NormalCamera->field_of_view;

  game_data* stats = game_data::Instance();
  GunKind kind{SemiAuto, InfinityAmmo, is_machine_gun, is_rocket_launcher};
  clip_size_bullets = clip_size_bullets_for(kind, stats->ist_clip_size);
  AmmoIn = Clip = ClipSize = clip_size_bullets;
  // The launcher replaces the values just set: one rocket counts as loaded, Clip is 0 and the
  // reserve sits in AmmoPack, worked out from the statistics and the stored count. This must
  // precede bullet_fired(), which shows the count.
  if (is_rocket_launcher) {
    clip_size_bullets = 1;
    Clip = 0;
    ClipSize = 1;
    AmmoIn = 1;
    AmmoPack = rocket_reserve_for(stats->ist_clip_size,
                                  world().settings().get_int(keys::rocket_count));
    send_hud(k_update_rocket_value, AmmoPack);
  }
  bullet_fired();  // the HUD's count from the first frame

  screen_width_mid = static_cast<float>(eng::screen::width() / 2);
  screen_height_mid = static_cast<float>(eng::screen::height() / 2);

  zoom_threshold = zoom_threshold_for(stats->zoom);
  if (is_machine_gun) {
    rot = object()->get_component_in_children<rotate>(true);
    gun_assign_speed = k_machine_gun_spin;
  }
  gun_damage = gun_damage_for(kind, stats->ist_damage, GameManager::level_no);

  // Needed before the run-in below, because controller_bool() does nothing while this is null.
  anim_controller = get_component<eng::Animator>();
  if (zoom_btn)
    if (eng::Image* img = zoom_btn->get_component<eng::Image>()) img->set_enabled(!hide_zoom);

  // Only the first gun to start in a mission runs in with the player.
  eng::Settings& s = world().settings();
  if (s.get_int(keys::run) == 0) {
    if (gun_with_animator)
      controller_bool("running", true);
    else
      cross_fade(Run_anim, 0.1f);
    s.set_int(keys::run, 1);
  }

  activate_main_camera();
}

void Gun::on_enable() {
  show(zoom_btn, true);
  show(shoot_btn, true);
  show(non_zoom_panel, true);
  if (!is_rocket_launcher) {
    if (world().find_with_tag(k_ingamegui)) send_hud(k_disbale_out_of_rocket);
  } else {
    // The stored count may have changed while another weapon was out, so it is read afresh on
    // activation.
    AmmoPack = world().settings().get_int(keys::rocket_count);
    send_hud(k_update_rocket_value, AmmoPack);
  }
  // A step that was cut short when the gun was put away is dropped, not resumed.
  gunState = 0;
  if (gun_view)
    if (auto* cam = gun_view->get_component_in_children<eng::Camera>(true)) cam->set_enabled(true);
}

void Gun::on_disable() {
  if (!is_rocket_launcher) show(muzzle, false);
  // Clears is_scope_active too, so a gun put away while scoped does not leave the player in the
  // scope view.
  activate_main_camera();
}

void Gun::SetActive(bool active) {
  Active = active;
  object()->set_active(active);
  Zooming = false;
  show(zoom_panel, false);
  IndexZoom = 0;
  // Set back at once, because an inactive gun gets no update() to ease it.
  if (NormalCamera) NormalCamera->field_of_view = fovTemp;
}

void Gun::update_rocket() {
  if (!is_rocket_launcher) return;
  AmmoPack = world().settings().get_int(keys::rocket_count);
  send_hud(k_update_rocket_value, AmmoPack);
}

// ================================================================ [zoom]

void Gun::Zoom() {
  // A toggle, so callers that want to leave the zoom must check Zooming first, as run() does.
  Zooming = !Zooming;
  if (!Zooming) {
    // Both flags are cleared so that end_zoom_in_animation() watches the next zoom-in afresh.
    zoom_pressed = false;
    once = false;
    controller_bool("zooming", false);
    show(zoom_panel, false);
    show(non_zoom_panel, true);
    activate_main_camera();
    return;
  }
  controller_bool("zooming", true);
  zoom_pressed = true;
  // The machine gun stops here with its panels unchanged; zoom_field_of_view() swaps them once it
  // sets the field of view.
  if (is_machine_gun) return;
  show(non_zoom_panel, false);
  // These kinds zoom by the field of view alone, so they get neither the scope camera nor its
  // overlay.
  if (automatic() || is_rocket_launcher) return;
  activate_scope_camera();
  show(zoom_panel, true);
}

void Gun::ZoomDelta(int plus) {
  if (!Active) return;
  // The cast comes before the subtraction: an empty list gives -1 and no step up, where an
  // unsigned size would wrap. Three entries keep the index within 0 to 2. A plus of zero counts as
  // a step down.
  int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  if (plus > 0) {
    if (IndexZoom < last) ++IndexZoom;
  } else if (IndexZoom > 0) {
    --IndexZoom;
  }
}

void Gun::activate_main_camera() {
  // Cleared first, since a disable_main_view() still waiting for its frame reads it and then
  // leaves the main view on.
  is_scope_active = false;
  if (scope_camera) {
    scope_camera->set_enabled(false);
    // The next zoom then starts straight ahead of the camera's parent, whichever way the scope was
    // turned before.
    scope_camera->object()->set_local_rotation(eng::Quat::identity());
  }
  if (scope_mouslook) scope_mouslook->set_enabled(false);
  if (main_camera) main_camera->culling_mask = main_camera_mask_default;
  // Aim tests must use the camera the player looks through, so this changes together with the
  // view.
  raycast_camera = main_camera;
  if (main_mouselook) main_mouselook->set_enabled(true);
  if (main_camera) main_camera->set_enabled(true);
  if (hud_canvas && !hud_canvas->active_self()) hud_canvas->set_active(true);
  if (auto* markers = world().system<eng::NavigationMarkers>()) markers->set_player_camera(main_camera.get());
}

void Gun::activate_scope_camera() {
  is_scope_active = true;
  // Starts wide at 30; ease_scope() then narrows it toward 5, and does so from 30 again on the
  // next zoom.
  if (scope_camera) scope_camera->field_of_view = k_scope_start_fov;
  if (main_camera) main_camera->culling_mask = main_camera_mask_scope;
  if (auto* markers = world().system<eng::NavigationMarkers>()) markers->set_player_camera(scope_camera.get());
  // The main view goes one frame later, so the scope has drawn once.
  start_coroutine(disable_main_view());
  raycast_camera = scope_camera;
  if (scope_mouslook) scope_mouslook->set_enabled(true);
  if (scope_camera) scope_camera->set_enabled(true);
}

eng::Task Gun::disable_main_view() {
  co_await eng::next_frame();
  // Zoomed out again within the frame: the main view stays.
  if (!is_scope_active) co_return;
  if (main_mouselook) main_mouselook->set_enabled(false);
  if (main_camera) main_camera->set_enabled(false);
}

// ================================================================ [frame]

void Gun::update() {
  ease_scope();
  // Repeated per frame because on_enable() shows the button whatever the kind of gun.
  if (automatic() || is_rocket_launcher) show(zoom_btn, false);
  tint_crosshair();
  if (rocket_spent()) {
    send_hud(k_rocket_finished, {}, false);
    // A spent launcher ends the frame here, so it neither runs the firing steps nor changes the
    // field of view; the HUD is told again next frame.
    return;
  }
  if (HideGunWhileZooming && FPSmotor && NormalCamera && NormalCamera->is_active_and_enabled())
    FPSmotor->HideGun(!Zooming);
  end_zoom_in_animation();
  watch_clip_progress();
  if (!clips() || !Active) return;
  if (is_machine_gun) {
    auto* in = world().system<eng::Input>();
    spin_barrel(in && in->key(eng::Key::f));
  }
  firing_state_machine();
  // Takes MouseSensitiveZoom as the last frame left it; zoom_field_of_view() works out the new
  // value just after.
  hand_off_sensitivity();
  zoom_field_of_view();
  // The sound deepens with slow motion but stops at half pitch: a time scale of 0.8 gives 0.8,
  // while 0.1 gives 0.5.
  if (audiosource) audiosource->pitch = std::max(world().time_scale(), 0.5f);
}

void Gun::ease_scope() {
  if (!is_scope_active || !scope_camera) return;
  float& fov = scope_camera->field_of_view;
  // Closes a share of the gap that grows with the frame time: at dt 0.02 the share is 0.03, so 30
  // goes to 29.25. The clamp keeps a very long frame from carrying it past 5.
  fov += (k_scope_fov - fov) * eng::clamp01(k_scope_ease * world().delta_time());
}

void Gun::tint_crosshair() {
  if (!crosshair) return;
  eng::RaycastHit hit;
  if (!aim_ray(automatic() ? k_crosshair_reach_automatic : k_crosshair_reach, hit)) return;
  // Soldiers are recognised by their root, so a hit on a limb counts; wood must carry the tag
  // itself.
  bool target = root_of(hit.object)->compare_tag(hit_tags::enemy_soldier) ||
                hit.object->compare_tag(hit_tags::wood);
  crosshair->color = target ? eng::Color::red() : eng::Color::white();
}

bool Gun::rocket_spent() const {
  // A rocket object that is still active counts as a round to fire, even with nothing in reserve.
  return is_rocket_launcher && AmmoPack == 0 && !(rocket && rocket->active_self());
}

void Gun::end_zoom_in_animation() {
  if (!zoom_pressed || once || !anim_controller) return;
  eng::AnimatorStateInfo info = anim_controller->current_state_info(0);
  if (!info.is_name(k_state1) || info.normalized_time < 1) return;
  if (world().settings().get_int(keys::tut) == k_tut_zoom_move)
    if (eng::SceneObject* tut = world().find_with_tag(k_tutorial))
      world().send_message(tut, k_zoom_move_tut);
  once = true;
  zoom_pressed = false;
}

void Gun::spin_barrel(bool firing) {
  // Uses the value of the last frame, as lerper is moved only afterwards. Spin-up at 50 per second
  // is full after one 0.02 s frame; running down at 1 per second takes a second.
  if (rot) rot->speed = eng::clamp01(lerper) * gun_assign_speed;
  float dt = world().delta_time();
  lerper = firing ? eng::move_towards(lerper, 1.f, k_barrel_spin_up * dt)
                  : eng::move_towards(lerper, 0.f, k_barrel_spin_down * dt);
}

void Gun::hand_off_sensitivity() {
  if (!FPSmotor) return;
  FPSmotor->Noise = Zooming;
  float m = Zooming ? MouseSensitiveZoom : MouseSensitive;
  FPSmotor->sensitivityXMult = FPSmotor->sensitivityYMult = m;
}

void Gun::zoom_field_of_view() {
  if (!NormalCamera) return;
  float& fov = NormalCamera->field_of_view;
  if (!Zooming) {
    // A tenth of the gap is closed per frame: from 20 toward 60 the view widens to 24, then 27.6.
    fov += (fovTemp - fov) / 10;
    return;
  }
  if (ZoomFOVLists.empty()) return;
  // IndexZoom is shared between guns whose lists may differ in length, so it is fitted to this
  // list. The empty list is ruled out above, which the clamp needs.
  size_t step = static_cast<size_t>(std::clamp(IndexZoom, 0, int(ZoomFOVLists.size()) - 1));
  // A narrower view turns more slowly: a step of 10 with MouseSensitive 5 gives 10 * 0.08 = 0.8.
  MouseSensitiveZoom = ZoomFOVLists[step] * (MouseSensitive * 0.16f / 10);
  float h = automatic() ? kAutomaticDial : value_radial_slider * 0.01f;
  eng::SceneObject* fade = world().find_with_tag(k_fade);
  // called remembers that the dial has reached the threshold, so the fade plays once, and a dial
  // that has stayed low since the zoom began does not zoom out again.
  if (h >= k_fade_threshold && !called) {
    if (fade) world().send_message(fade, k_fade_in);
    called = true;
  } else if (h <= k_fade_threshold && called) {
    // The dial was turned back: zoom out through the player's input.
    if (fade) world().send_message(fade, k_fade_in);
    world().send_message_upwards(object(), k_zoom_pressed);
    if (eng::SceneObject* player = world().find_with_tag(k_Player))
      world().broadcast_message(player, k_now_move);
    called = false;
  }
  fov = scoped_field_of_view(h, zoom_threshold);
  if (is_machine_gun) {
    show(non_zoom_panel, false);
    show(zoom_panel, true);
  }
}

void Gun::fixed_update() {
  if (!FPSmotor || !Active) return;
  CharacterMotor* motor = FPSmotor->motor.get();
  // Half the speed, capped at 10, picks the sway: above speed 4 it is wide and quick, from 2 to 4
  // medium. Below 2 the rate is 0, so the sine and cosine stand still and the gun settles at a
  // fixed offset, 0.015 above its rest height.
  float s = std::min(0.5f * (motor ? motor->speed() : 0.f), 10.f);
  float a = 0.1f, r = 1;
  if (s > 2) {
    a = 0.2f;
    r = 1.4f;
  } else if (s < 1) {
    a = 0.05f;
    r = 0;
  }
  float dt = world().delta_time();
  float k = eng::clamp01(4 * dt);
  float t = static_cast<float>(world().time().time);
  eng::Vec3 p = object()->local_position();
  // The vertical swing runs at twice the sideways rate, so the gun bobs twice for one swing left
  // and right. Blending by k smooths the change when the speed moves into another band.
  p.x = eng::lerp(p.x, positionTemp.x + 0.2f * a * std::sin(r * 5 * t), k);
  p.y = eng::lerp(p.y, positionTemp.y + 0.3f * a * std::cos(r * 10 * t), k);
  p.z = eng::lerp(p.z, positionTemp.z, k);
  object()->set_local_position(p);
  eng::Vec3 rest = rotationTemp.euler_angles();
  // Pitch and yaw are shifted by rotationDif, and a sideways move rolls the gun by 7 degrees per
  // unit of direction.x. The slerp below follows this goal gradually.
  eng::Vec3 sway{rest.x + FPSmotor->rotationDif.x, rest.y + FPSmotor->rotationDif.y,
                 rest.z + 7 * FPSmotor->direction.x};
  object()->set_local_rotation(
      eng::slerp(object()->local_rotation(), eng::Quat::euler(sway), eng::clamp01(3 * dt)));
}

// ================================================================ [running]

void Gun::run() {
  controller_bool("zooming", false);
  if (Zooming) Zoom();
  // Kept in both modes, so that stopping restarts an interrupted reload.
  temp_gun_state = gunState;
  if (gun_with_animator) {
    controller_bool("running", true);
  } else {
    cross_fade(Run_anim, 0.1f);
    if (gun_view) {
      gun_start_pos = gun_view->local_position();
      // One step of at most 5 units per call, not a movement spread over frames; a nearer move_gun
      // is reached exactly.
      if (move_gun)
        gun_view->set_position(
            eng::move_towards(gun_view->position(), move_gun->position(), k_run_model_reach));
    }
  }
  // Set after temp_gun_state has been saved; in the other order stop() would see 100 and lose the
  // interrupted reload.
  gunState = 100;
  if (in_game_gui) in_game_gui->deactive_ingame_panel();
}

void Gun::stop() { gunState = temp_gun_state == 4 ? 3 : 0; }

void Gun::active_panel() {
  if (in_game_gui) in_game_gui->activeate_ingame_panel();
  flag_alarmed = false;
  if (gun_with_animator)
    controller_bool("running", false);
  else if (gun_view)
    gun_view->set_local_position(temp_gun_view_original_pos);
  cross_fade(ShootPose, 1);
}

// ================================================================ [helpers]

eng::AnimationPlayer* Gun::clips() const { return get_component<eng::AnimationPlayer>(); }

float Gun::progress(const std::string& clip) const {
  eng::AnimationPlayer* p = clips();
  const eng::AnimationState* st = p ? p->state(eng::Name(clip)) : nullptr;
  // A missing or disabled clip reads as 0, so callers cannot tell it from one that has just begun.
  return st && st->enabled ? st->normalized_time() : 0.f;
}

bool Gun::has_clip(const std::string& clip) const {
  eng::AnimationPlayer* p = clips();
  return p && p->state(eng::Name(clip));
}

void Gun::cross_fade(const std::string& clip, float seconds) {
  if (has_clip(clip)) clips()->cross_fade(eng::Name(clip), seconds);
}

void Gun::play_alone(const std::string& clip) {
  if (!has_clip(clip)) return;
  clips()->stop();
  clips()->play(eng::Name(clip));
}

void Gun::controller_bool(const char* name, bool v) {
  if (anim_controller) anim_controller->set_bool(eng::Name(name), v);
}

void Gun::play_sound(const eng::AudioClipRef& clip) {
  if (audiosource && clip) audiosource->play_one_shot(clip);
}

void Gun::show(const eng::Ref<eng::SceneObject>& o, bool on) {
  // Objects already in the wanted state are skipped, so update() can repeat these calls each frame
  // without switching anything.
  if (o && o->active_self() != on) o->set_active(on);
}

eng::SceneObject* Gun::hud_object() const {
  // Falls back on a search by tag, for a HUD that did not exist yet when awake() ran.
  if (in_game_gui) return in_game_gui->object();
  return world().find_with_tag(k_ingamegui);
}

void Gun::send_hud(eng::Name op, const eng::Value& arg, bool require) {
  if (eng::SceneObject* hud = hud_object()) world().send_message(hud, op, arg, require);
}

float Gun::now() const { return static_cast<float>(world().time().time); }

void Gun::reflect(eng::ClassBuilder<Gun>& c) {
  // The op strings are the names messages reach these methods by, so renaming a method must leave
  // its string alone or change the senders too. Static fields are registered apart because they
  // belong to the class and not to one gun.
  c.field("hud_canvas", &Gun::hud_canvas)
      .field("main_mouselook", &Gun::main_mouselook)
      .field("scope_mouslook", &Gun::scope_mouslook)
      .field("main_camera", &Gun::main_camera)
      .field("scope_camera", &Gun::scope_camera)
      .field("is_scope_active", &Gun::is_scope_active)
      .field("main_camera_mask_default", &Gun::main_camera_mask_default)
      .field("main_camera_mask_scope", &Gun::main_camera_mask_scope)
      .field("crosshair", &Gun::crosshair)
      .field("is_machine_gun", &Gun::is_machine_gun)
      .field("is_rocket_launcher", &Gun::is_rocket_launcher)
      .field("zoom_btn", &Gun::zoom_btn)
      .field("shoot_btn", &Gun::shoot_btn)
      .field("MissileOuter", &Gun::MissileOuter)
      .field("Active", &Gun::Active)
      .field("Shell", &Gun::Shell)
      .field("ShellSpawn", &Gun::ShellSpawn)
      .field("NormalCamera", &Gun::NormalCamera)
      .field("FireRate", &Gun::FireRate)
      .field("KickPower", &Gun::KickPower)
      .field("ZoomFOVLists", &Gun::ZoomFOVLists)
      .static_field("IndexZoom", &Gun::IndexZoom)
      .field("CooldownTime", &Gun::CooldownTime)
      .field("BoltTime", &Gun::BoltTime)
      .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
      .field("SoundGunFire", &Gun::SoundGunFire)
      .field("SoundBoltEnd", &Gun::SoundBoltEnd)
      .field("SoundBoltStart", &Gun::SoundBoltStart)
      .field("SoundReloadStart", &Gun::SoundReloadStart)
      .field("MouseSensitive", &Gun::MouseSensitive)
      .static_field("Zooming", &Gun::Zooming)
      .field("SemiAuto", &Gun::SemiAuto)
      .field("InfinityAmmo", &Gun::InfinityAmmo)
      .field("Clip", &Gun::Clip)
      .field("ClipSize", &Gun::ClipSize)
      .field("AmmoIn", &Gun::AmmoIn)
      .field("AmmoPack", &Gun::AmmoPack)
      .field("gun_assign_speed", &Gun::gun_assign_speed)
      .field("rot", &Gun::rot)
      .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
      .field("boltout", &Gun::boltout)
      .field("timefire", &Gun::timefire)
      .field("gunState", &Gun::gunState)
      .field("audiosource", &Gun::audiosource)
      .field("called", &Gun::called)
      .field("fovTemp", &Gun::fovTemp)
      .field("cooldowntime", &Gun::cooldowntime)
      .field("rotationTemp", &Gun::rotationTemp)
      .field("positionTemp", &Gun::positionTemp)
      .field("IdlePose", &Gun::IdlePose)
      .field("ShootPose", &Gun::ShootPose)
      .field("ReloadPose", &Gun::ReloadPose)
      .field("BoltPose", &Gun::BoltPose)
      .field("Run_anim", &Gun::Run_anim)
      .field("FPSmotor", &Gun::FPSmotor)
      .field("zoom_panel", &Gun::zoom_panel)
      .field("non_zoom_panel", &Gun::non_zoom_panel)
      .field("screen_width_mid", &Gun::screen_width_mid)
      .field("screen_height_mid", &Gun::screen_height_mid)
      .field("lerper", &Gun::lerper)
      .field("bullet_missed", &Gun::bullet_missed)
      .field("cons_bullet_miss", &Gun::cons_bullet_miss)
      .static_field("flag_alarmed", &Gun::flag_alarmed)
      .field("value_radial_slider", &Gun::value_radial_slider)
      .field("golden_bullet_pos", &Gun::golden_bullet_pos)
      .field("golden_bullet_obj", &Gun::golden_bullet_obj)
      .field("zoom_slider", &Gun::zoom_slider)
      .field("zoom_threshold", &Gun::zoom_threshold)
      .field("clip_size_bullets", &Gun::clip_size_bullets)
      .field("clip_size_panel", &Gun::clip_size_panel)
      .field("head_shot_obj", &Gun::head_shot_obj)
      .field("ingame_music", &Gun::ingame_music)
      .field("zoom_pressed", &Gun::zoom_pressed)
      .field("gun_damage", &Gun::gun_damage)
      .field("player_bullet", &Gun::player_bullet)
      .field("anim_controller", &Gun::anim_controller)
      .field("once", &Gun::once)
      .static_field("head_shot_count", &Gun::head_shot_count)
      .static_field("shots_fired", &Gun::shots_fired)
      .static_field("shots_on_target", &Gun::shots_on_target)
      .field("hide_zoom", &Gun::hide_zoom)
      .field("muzzle", &Gun::muzzle)
      .field("gun_view", &Gun::gun_view)
      .field("move_gun", &Gun::move_gun)
      .field("gun_start_pos", &Gun::gun_start_pos)
      .field("rocket", &Gun::rocket)
      .field("in_game_gui", &Gun::in_game_gui)
      .field("temp_gun_state", &Gun::temp_gun_state)
      .field("raycast_camera", &Gun::raycast_camera)
      .field("gun_with_animator", &Gun::gun_with_animator)
      .field("temp_gun_view_original_pos", &Gun::temp_gun_view_original_pos)
      .op("Zoom", &Gun::Zoom)
      .op("ZoomDelta", &Gun::ZoomDelta)
      .op("SetActive", &Gun::SetActive)
      .op("fov_radial_slider_value", &Gun::fov_radial_slider_value)
      .op("update_rocket", &Gun::update_rocket)
      .op("activate_main_camera", &Gun::activate_main_camera)
      .op("activate_scope_camera", &Gun::activate_scope_camera)
      .op("run", &Gun::run)
      .op("stop", &Gun::stop)
      .op("active_panel", &Gun::active_panel)
      .op("Shoot", &Gun::Shoot)
      .op("Reload", &Gun::Reload)
      .op("bullet_fired", &Gun::bullet_fired)
      .op("alarm_enemies", &Gun::alarm_enemies);
}

ENG_REGISTER(Gun);
