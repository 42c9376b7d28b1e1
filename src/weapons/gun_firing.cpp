// gun_firing.cpp - the gun's shot, its damage decision, the bolt cycle,
// spent cases, cooldown and reloads.
#include <cmath>

#include "ambient/rotate.h"
#include "mission/game_manager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "weapons/bullet_manager.h"
#include "weapons/fps_controller.h"
#include "weapons/gun.h"
#include "weapons/hit_targets.h"
#include "weapons/player_bullet_mover.h"

namespace {
// Carries a shot from trigger to impact and then steps the gun through its recovery. Shoot() casts
// the aiming ray, picks a golden or plain bullet, applies the miss penalty and ends in
// after_shot(), which sets gunState. firing_state_machine() runs one handler per call, so a new
// gunState takes effect on the next call. An emptied bolt-action gun goes 1, 0, 2, 0 while loads
// remain, and 1, 0, 3, 4, 0, 2, 0 when Clip is empty. AmmoIn, Clip and gunState tie both halves
// together, as Shoot() refuses unless gunState is 0 and AmmoIn is at least 1.
const eng::Name k_rocket_used{"rocket_used"};
const eng::Name k_update_rocket_value{"update_rocket_value"};
const eng::Name k_interactive_sound{"interactive_sound"};
const eng::Name k_play_head_shot{"play_head_shot"};
const eng::Name k_Player{"Player"};
const eng::Name k_make_damage{"make_damage"};
const eng::Name k_start_shooting{"start_shooting"};
const eng::Name k_change_music{"change_music"};
const eng::Name k_set_bullet_active{"set_bullet_active"};
const eng::Name k_set_final_target{"set_final_target"};
const eng::Name k_set_final_gb{"set_final_gb"};

constexpr float k_reach_automatic = 50;
constexpr float k_reach = 1500;
constexpr uint32_t k_aim_layers = ~(1u << 8);  // aiming rays ignore layer 8
constexpr float k_head_shot_damage = 1000;
constexpr float k_muzzle_flash = 0.05f;   // seconds
constexpr float k_aim_scatter = 0.35f;    // units around the hit point, per axis
constexpr float k_blind_shot_reach = 150;  // where a shot at nothing is drawn to
constexpr float k_on_origin = 1e-5f;
constexpr int k_misses_for_penalty = 2;
constexpr float k_penalty_early = 12, k_penalty_late = 6;  // missions 1-7, 8 on
constexpr int k_last_early_mission = 7;
constexpr float k_case_push = 2, k_case_spin = 10, k_case_life = 5;
constexpr float k_clip_done = 0.9f;
constexpr float k_rocket_shown = 0.4f;
constexpr float k_ready_fade = 1, k_bolt_fade = 0.5f, k_reload_fade = 1;
const eng::Vec3 k_bolt_roll{0, 0, 20}, k_bolt_roll_back{0, 0, -5};
constexpr float k_bolt_kick = 0.2f, k_bolt_kick_back = 0.1f;
constexpr float k_barrel_spin_up = 50;
}  // namespace

// ================================================================ the shot

void Gun::Shoot() {
  if (!Active || !(now() > timefire + FireRate) || gunState != 0 || AmmoIn < 1) return;
  if (FPSmotor) FPSmotor->stunY = KickPower;
  play_sound(SoundGunFire);
  if (is_rocket_launcher) {
    show(rocket, false);
    send_hud(k_rocket_used);
  }
  float reach = k_reach;
  // Every gun but the launcher flashes (the rocket makes its own smoke).
  if (!is_rocket_launcher) start_coroutine(muzzle_flash());
  if (automatic()) reach = k_reach_automatic;

  eng::RaycastHit hit;
  // Counts trigger pulls, before the ray is cast, so a shot at nothing lowers the accuracy too.
  ++shots_fired;
  if (!aim_ray(reach, hit)) {
    // A ray that meets nothing leaves cons_bullet_miss alone: scenery, sky, scenery still makes
    // two misses in a row.
    ++bullet_missed;
  } else {
    eng::SceneObject* o = hit.object;
    eng::Vec3 p = hit.point;
    if (!flag_alarmed) {
      flag_alarmed = true;
      alarm_enemies();
    }
    // Must run before the tag tests: on a head it replaces o with the root, which is what the
    // tests below then see. A head hit with gun_damage 60 ends at 1000 + 60 = 1060.
    float damage = head_shot(o);
    bool bullet = true;
    if (o->compare_tag(hit_tags::blocker)) {
      ++bullet_missed;
      // Needs to come before the enemy tests, so that a blocker counts as a miss whatever its root
      // is tagged.
      ++cons_bullet_miss;
    } else if (fire_golden_bullet(o, p)) {
      ++shots_on_target;
      cons_bullet_miss = 0;
      // The golden bullet replaces the plain one, except that the launcher still sends its rocket.
      bullet = is_rocket_launcher;
    } else if (o->compare_tag(hit_tags::Enemy) || self_or_root_tagged(o, hit_tags::enemy_soldier)) {
      damage += static_cast<float>(gun_damage);
      o = root_of(o);
      ++shots_on_target;
      cons_bullet_miss = 0;
    } else {
      ++bullet_missed;
      ++cons_bullet_miss;
    }
    if (bullet) spawn_player_bullet(o, p, hit.normal, damage);
    miss_penalty();
  }
  after_shot();
}

bool Gun::aim_ray(float reach, eng::RaycastHit& hit) {
  eng::Camera* cam = raycast_camera.get();
  eng::Physics* physics = world().system<eng::Physics>();
  // Without a camera or physics the shot is treated as one that met nothing; it still costs
  // ammunition, because after_shot() runs either way.
  if (!cam || !physics) return false;
  // The screen's middle as it is now: the window may have been resized (or
  // the phone turned) since the gun came out.
  screen_width_mid = float(eng::screen::width() / 2);
  screen_height_mid = float(eng::screen::height() / 2);
  eng::Vec3 centre{screen_width_mid, screen_height_mid, 0};
  // With no main camera the centre is taken from the scope camera's own pixel size instead of the
  // window's.
  if (!main_camera && scope_camera)
    centre = {float(scope_camera->pixel_width() / 2), float(scope_camera->pixel_height() / 2), 0};
  eng::Ray ray = cam->screen_point_to_ray(centre);
  return physics->raycast(ray.origin, ray.direction, reach, k_aim_layers, hit);
}

// Returns the head bonus, or 0 for any other part, and moves o to the soldier's root. The bonus
// holds even without head_shot_obj; only the count, the blip and the voice depend on it.
float Gun::head_shot(eng::SceneObject*& o) {
  if (!o->compare_tag(hit_tags::head)) return 0;
  if (head_shot_obj) {
    ++head_shot_count;
    show(head_shot_obj, true);
    if (eng::SceneObject* voice = world().find_with_tag(k_interactive_sound))
      world().send_message(voice, k_play_head_shot);
  } else {
    eng::log_debug("head shot blip is missing");
  }
  o = root_of(o);
  cons_bullet_miss = 0;
  return k_head_shot_damage;
}

bool Gun::fire_golden_bullet(eng::SceneObject* o, eng::Vec3 p) {
  if (!self_or_root_tagged(o, hit_tags::enemy_soldier)) return false;
  bullet_manager* decision = bullet_manager::Instance();
  // The decision is asked only for a soldier hit, so shots at scenery or helicopters never reach
  // bullet_manager.
  if (!decision || !decision->should_golden_bullet()) return false;
  if (!golden_bullet_obj) {
    // Without the template the last soldier must still be killable: the
    // ordinary bullet goes instead.
    eng::log_debug("golden bullet template is missing; firing a plain bullet");
    return false;
  }
  eng::Vec3 from = golden_bullet_pos ? golden_bullet_pos->position() : object()->position();
  eng::SceneObject* g = world().instantiate(golden_bullet_obj, from, eng::Quat::identity());
  if (!g) return false;
  // The target freezes while the golden bullet flies to it.
  if (eng::Behaviour* health = soldier_health_of(root_of(o)))
    if (auto* anim = health->object()->get_component_in_children<eng::Animator>(true))
      anim->speed = 0;
  world().send_message(g, k_set_final_target, p);
  world().send_message(g, k_set_final_gb, eng::Value(o));
  return true;
}

void Gun::spawn_player_bullet(eng::SceneObject* o, eng::Vec3 p, eng::Vec3 normal, float damage) {
  if (!player_bullet) return;
  eng::Vec3 from = MissileOuter ? MissileOuter->position() : object()->position();
  eng::SceneObject* b = world().instantiate(player_bullet, from, eng::Quat::identity());
  player_bullet_mover* mover = b ? b->get_component<player_bullet_mover>() : nullptr;
  if (!mover) return;
  mover->target_object = o;
  mover->damage_is = damage;
  // The scatter below moves only the flight target, by up to 0.35 per axis; the impact stays at
  // the exact point the ray found.
  mover->hit_point = p;  // where the impact shows, on the surface itself
  mover->hit_normal = normal;
  // A point practically at the world origin is taken as no point at all, and the bullet flies 150
  // units ahead of the eye instead. Both sides are squared, which saves the root.
  if (p.sqr_length() <= k_on_origin * k_on_origin) {
    eng::Vec3 eye = main_camera ? main_camera->object()->position() : from;
    mover->target = eye + object()->forward() * k_blind_shot_reach;
  } else {
    eng::Random& r = eng::rng();
    mover->target = p + eng::Vec3{r.range(-k_aim_scatter, k_aim_scatter),
                                  r.range(-k_aim_scatter, k_aim_scatter),
                                  r.range(-k_aim_scatter, k_aim_scatter)};
  }
}

void Gun::miss_penalty() {
  if (cons_bullet_miss != k_misses_for_penalty || !flag_alarmed) return;
  // Cleared before the exemptions, so automatic, machine and counted-ammunition guns start a new
  // run as well. For the others mission 7 costs 12 and mission 8 costs 6.
  cons_bullet_miss = 0;
  if (is_machine_gun || automatic() || !InfinityAmmo) return;
  float x = GameManager::level_no > k_last_early_mission ? k_penalty_late : k_penalty_early;
  if (eng::SceneObject* player = world().find_with_tag(k_Player))
    world().send_message(player, k_make_damage, x);
}

void Gun::after_shot() {
  if (is_machine_gun) {
    // Uses the ramp value from before this shot's step, so the barrel gains speed from shot to
    // shot. A frame of 0.01 s adds 50 x 0.01 = 0.5 to lerper, which stops at 1.
    if (rot) rot->speed = eng::clamp01(lerper) * gun_assign_speed;
    lerper = eng::move_towards(lerper, 1.f, k_barrel_spin_up * world().delta_time());
  }
  boltout = false;
  play_alone(ShootPose);
  timefire = cooldowntime = now();
  if (automatic()) {
    eject_case();
    // AmmoIn is left as it was when the clip is empty, so an automatic comes out of the reload
    // with its chamber full and needs no bolt cycle.
    if (Clip <= 0) {
      gunState = 3;
    } else {
      AmmoIn = clip_size_bullets;
      Clip -= 1;
      bullet_fired();
    }
  } else {
    gunState = 1;
    AmmoIn -= 1;
  }
  bullet_fired();
}

// Does nothing unless both the template and the spawn point are set. A case without a rigid body
// gets no push but is still removed after 5 seconds.
void Gun::eject_case() {
  if (!Shell || !ShellSpawn) return;
  eng::SceneObject* c = world().instantiate(Shell, ShellSpawn->position(), ShellSpawn->rotation());
  if (!c) return;
  if (auto* body = c->get_component<eng::Rigidbody>()) {
    body->add_force(ShellSpawn->right() * k_case_push, eng::ForceMode::velocity_change);
    eng::Random& r = eng::rng();
    eng::Quat spin = eng::Quat::euler(r.range(0.f, 360.f), r.range(0.f, 360.f), r.range(0.f, 360.f));
    body->add_torque(spin.euler_angles() * k_case_spin);
  }
  world().destroy(c, k_case_life);
}

eng::Task Gun::muzzle_flash() {
  show(muzzle, true);
  co_await eng::wait_seconds(k_muzzle_flash);
  show(muzzle, false);
}

// Takes effect only from the ready state, so a cooldown, a bolt cycle or a running reload can't be
// restarted.
void Gun::Reload() {
  controller_bool("zooming", false);
  if (gunState == 0) gunState = 3;
}

void Gun::bullet_fired() {
  // An automatic keeps its chamber full and counts down its clip.
  if (clip_size_panel)
    world().send_message(clip_size_panel.get(), k_set_bullet_active, automatic() ? Clip : AmmoIn, false);
}

void Gun::alarm_enemies() {
  std::vector<eng::SceneObject*> soldiers;
  world().find_all_with_tag(hit_tags::enemy_soldier, soldiers);
  for (eng::SceneObject* s : soldiers) world().send_message(s, k_start_shooting, {}, false);
  if (ingame_music) world().send_message(ingame_music.get(), k_change_music, 2);
}

// ================================================================ firing states

void Gun::watch_clip_progress() {
  if (progress(BoltPose) > k_clip_done) {
    show(zoom_btn, true);
    show(shoot_btn, true);
  }
  // The rocket appears at 40 % of the clip, while AmmoPack still includes it; state_reloading()
  // takes it from the reserve only at 90 %.
  if (is_rocket_launcher && progress(ReloadPose) >= k_rocket_shown && AmmoPack > 0)
    show(rocket, true);
}

void Gun::firing_state_machine() {
  switch (gunState) {
    case 0: state_ready(); break;
    case 1: state_cooldown(); break;
    case 2: state_bolt(); break;
    case 3: state_reload_request(); break;
    case 4: state_reloading(); break;
    default: break;  // 100: not ready
  }
}

void Gun::state_ready() {
  cross_fade(automatic() ? ShootPose : IdlePose, k_ready_fade);
  // An empty chamber leads either to a reload (no loads left) or to a bolt cycle. The load is
  // taken from Clip here, at the start of the cycle, and reaches AmmoIn when state_bolt()
  // finishes.
  if (AmmoIn >= 1) return;
  if (Clip < 1) {
    gunState = 3;
    return;
  }
  cross_fade(BoltPose, k_bolt_fade);
  gunState = 2;
  if (FPSmotor && Zooming) {
    FPSmotor->CameraForceRotation(k_bolt_roll);
    FPSmotor->stunY = k_bolt_kick;
  }
  play_sound(SoundBoltStart);
  Clip -= 1;
}

void Gun::state_cooldown() {
  if (now() >= cooldowntime + CooldownTime) gunState = 0;
}

void Gun::state_bolt() {
  if (has_clip(BoltPose)) clips()->play(eng::Name(BoltPose));
  float done = progress(BoltPose);
  // boltout limits this to one case per cycle and is reset by after_shot(), not here. BoltTime has
  // to stay below 0.9, or the cycle can end before the case is out.
  if (done > BoltTime && !boltout) {
    eject_case();
    boltout = true;
    if (FPSmotor && Zooming) {
      FPSmotor->CameraForceRotation(k_bolt_roll_back);
      FPSmotor->stunY = k_bolt_kick_back;
    }
  }
  if (done > k_clip_done) {
    gunState = 0;
    show(zoom_btn, true);
    show(shoot_btn, true);
    AmmoIn = clip_size_bullets;
    bullet_fired();
    cross_fade(IdlePose, 0.3f);
    play_sound(SoundBoltEnd);
  }
}

void Gun::state_reload_request() {
  // Zoom() is a toggle, so the test is needed: calling it on an unzoomed gun would zoom in.
  if (Zooming) Zoom();
  show(zoom_btn, false);
  show(shoot_btn, false);
  // With no reload clip or an empty reserve the gun stays in state 3 and can't fire. This holds
  // for InfinityAmmo guns too, so their AmmoPack must be above 0 although reloading never lowers
  // it.
  if (!has_clip(ReloadPose) || AmmoPack <= 0) return;
  cross_fade(ReloadPose, k_reload_fade);
  gunState = 4;
  Zooming = false;
  play_sound(SoundReloadStart);
}

void Gun::state_reloading() {
  if (progress(ReloadPose) < k_clip_done) return;
  // Only automatics get their buttons back here. An emptied bolt-action gun still has AmmoIn 0, so
  // state_ready() sends it through a bolt cycle, which shows them at its end.
  if (automatic()) {
    show(zoom_btn, true);
    show(shoot_btn, true);
  }
  gunState = 0;
  if (InfinityAmmo) {
    Clip = ClipSize;
    return;
  }
  // The last reload may be partial: with ClipSize 5, a reserve of 7 gives Clip 5 and leaves 2, and
  // the next gives Clip 2 and leaves 0. Clip must be set first, since the next line lowers
  // AmmoPack.
  Clip = std::min(AmmoPack, ClipSize);
  AmmoPack = AmmoPack < ClipSize ? 0 : AmmoPack - ClipSize;
  if (is_rocket_launcher) send_hud(k_update_rocket_value, AmmoPack);
}
