// bot.cpp - a player that plays one mission headless through the touch screen.
//
//   sniper --headless --level N --bot [--seed X] [--seconds LIMIT]
//
// The bot sees what a player sees and acts only through the Input service,
// as the window does with a finger: it taps the start button, drags on free
// screen space to turn the view toward a visible target (a soldier running
// for the escape point first, then a vehicle, else the head nearest its
// aim), taps the scope button for distant targets (turning the zoom dial to
// 80 % the first time), and holds the fire button while the crosshair is on
// an enemy. It plays with the first sniper rifle, chosen as on the weapon
// screen. On the first mission it follows the weapon lessons as a new player
// does: it taps the buttons of the tutorial's hints (begin, take the sniper
// rifle, take the rocket launcher), picks targets within an automatic
// rifle's reach, and with the launcher in hand while a vehicle is about
// saves the rocket for it. It may read where soldiers and vehicles are (as a
// player's eyes would), but it deals damage only by firing. SNIPER_BOT_TRACE=1 prints what it sees
// every second on stderr. At the end it prints one JSON line:
//   {"bot":"done","level":2,"outcome":"won","kills":7,"head_shots":5,"helicopters":0,
//    "coins":212,"golden_bullets":3,"health":64,"mission_time":83.4,"frames":6120,
//    "tut":6,"seed":1}
// ("tut" is the stored lesson step at the end.)
// outcome is "won", "lost", or "timeout" when the mission has not ended after
// the time limit (--seconds, default 900 game seconds). Exit code 0 for a
// win, 1 otherwise.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/app.h"
#include "app/bot.h"
#include "app/scenario.h"
#include "enemies/enemy_attacking_1.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/input.h"
#include "platform/layers.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "weapons/auto_shoot.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/gun.h"
#include "weapons/mouse_look.h"
#include "weapons/radial_slider_zoom.h"

namespace app {

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBotWeapon = 1;
constexpr int kLookFinger = 1;
constexpr int kFireFinger = 2;
constexpr int kDialFinger = 3;
constexpr int kTapFinger = 4;
const eng::Name k_head{"head"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_Enemy{"Enemy"};  // vehicles
const eng::Name k_tutorial{"tutorial"};
const eng::Name k_make_tutoral_true{"make_tutoral_true"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_gun{"gun"};
const eng::Name k_start_the_game{"start_the_game"};
const eng::Name k_medi_kit_pressed{"medi_kit_pressed"};
const eng::Name k_air_strike_pressed{"air_strike_pressed"};
constexpr uint32_t kAimMask = ~eng::layer_bit(8);
// An automatic rifle's shots reach 50 units; the bot picks targets inside that.
constexpr float kAutomaticReach = 48;

eng::SceneObject* root_of(eng::SceneObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

bool is_enemy_part(eng::SceneObject* o) {
  if (!o) return false;
  eng::SceneObject* r = root_of(o);
  return o->compare_tag(k_enemy_soldier) || r->compare_tag(k_enemy_soldier) ||
         r->compare_tag(k_Enemy);
}

// The heads under `o` (the gunners riding in a helicopter).
void heads_under(eng::SceneObject* o, std::vector<eng::SceneObject*>& out) {
  for (eng::SceneObject* c : o->children()) {
    if (c->compare_tag(k_head)) out.push_back(c);
    heads_under(c, out);
  }
}

// Extra aiming cost (degrees) by what a target is doing: a soldier running for
// the escape point loses the mission and comes first, a vehicle keeps firing
// until it is destroyed and comes next, then whoever is nearest the aim.
constexpr float kEscaperBonus = 1000, kVehicleBonus = 500;
// Seconds a human-limited bot waits for a target gone out of sight to show again.
constexpr float kHoldAfterLost = 2.5f;

// Signed yaw and pitch, in degrees, that turn `forward` onto `dir`.
void angles_to(eng::Vec3 forward, eng::Vec3 dir, float& yaw, float& pitch) {
  auto yaw_of = [](eng::Vec3 v) { return std::atan2(v.x, v.z) * eng::kRad2Deg; };
  auto pitch_of = [](eng::Vec3 v) {
    return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * eng::kRad2Deg;
  };
  yaw = yaw_of(dir) - yaw_of(forward);
  while (yaw > 180) yaw -= 360;
  while (yaw < -180) yaw += 360;
  pitch = pitch_of(dir) - pitch_of(forward);
}

class Bot final : public BotPlayer {
 public:
  Bot(eng::World& w, eng::Input& in, eng::UiSystem& ui, HumanLimits limits = {})
      : w_(w), in_(in), ui_(ui), human_(limits) {
    draw_.seed(limits.seed * 7919 + 17);
  }

  bool think() override;
  nlohmann::json report() const override;

 private:
  struct Target {
    eng::SceneObject* aim = nullptr;  // a head, or a vehicle
    float yaw = 0, pitch = 0, distance = 0;
  };

  InGameGUI* hud() const;
  Gun* gun() const;
  eng::Camera* aim_camera(Gun* g) const;
  // The best visible target within `reach`; only vehicles when `vehicles_only`.
  bool find_target(eng::Camera* cam, float reach, bool vehicles_only, Target& out);
  bool follow_lesson();
  // Whether a ray from `from` to `to` first meets `head` or another part of
  // the same soldier or vehicle.
  bool visible(eng::Vec3 from, eng::SceneObject* head, eng::Vec3 to);
  bool crosshair_on_enemy(eng::Camera* cam);
  // Taps the shown button bound to `operation`; false when there is none.
  bool press(eng::Name operation);
  bool use_items(InGameGUI* gui);
  void look(float dx, float dy);
  void release_look();
  void tap(eng::SceneObject* button);
  void hold_fire(eng::SceneObject* button);
  void set_dial(eng::SceneObject* dial, float percent);
  void drive_dial();
  void search(Gun* g);
  eng::Vec2 centre_of(eng::SceneObject* o) const;
  void trace_state(InGameGUI* gui) const;
  void trace_sight(eng::Camera* cam, const Target& t, bool seen) const;
  bool free_point(eng::Vec2 p) const;
  // With human limits: whether the bot may act on `t` yet (reaction, zoom and
  // search times), and its aim error added to the target's angles.
  bool human_ready(Gun* g, Target& t);
  // The turn of one frame toward `t`, as a drag; returns the angle left.
  float turn_toward(eng::Camera* cam, const Target& t);
  // How near the aim point a person holds the crosshair before firing, degrees.
  float aim_tolerance(eng::Camera* cam) const;

  eng::World& w_;
  eng::Input& in_;
  eng::UiSystem& ui_;
  bool look_down_ = false;
  eng::Vec2 look_pos_{}, tap_pos_{}, fire_pos_{};
  int fire_frames_ = 0;      // frames the fire finger has been down
  int tap_frames_ = 0;       // frames the tap finger has been down
  int cooldown_ = 0;         // frames to wait before the next tap
  float dial_percent_ = -1;  // last dial setting (-1: never turned)
  int dial_step_ = 0;        // frame of the dial drag in progress (0: none)
  eng::Vec2 dial_from_{}, dial_to_{};
  bool started_ = false;
  double start_time_ = -1, end_time_ = -1;
  int settle_frames_ = 0;
  float search_dir_ = 1;
  bool ended_ = false, won_ = false;
  bool trace_ = std::getenv("SNIPER_BOT_TRACE") != nullptr;
  int head_shots_ = 0;
  int medic_kits_used_ = 0, air_strikes_used_ = 0;  // items used up
  int medic_kits_seen_ = 0, air_strikes_seen_ = 0;  // the HUD's counts last frame
  int health_seen_ = 100, damage_taken_ = 0;
  int golden_bullets_ = 0;  // golden-bullet kills seen
  bool in_golden_ = false;
  HumanLimits human_;
  eng::Random draw_;
  float busy_ = 0;                         // seconds before the bot acts again
  eng::SceneObject* watched_ = nullptr;    // the target it is reacting to (compared only)
  float watched_for_ = 0;                  // seconds it has been in view
  float reaction_ = 0.25f;                 // seconds it takes to react to a new target
  float error_yaw_ = 0, error_pitch_ = 0;  // the aim's error, degrees at full size
  float still_ = 0;                        // seconds the aim has been held still
  int kills_seen_ = 0;
  bool was_zoomed_ = false;
  float lost_for_ = 0;  // seconds since the watched target went out of sight
  float on_enemy_for_ = 0;  // seconds the crosshair has stayed over an enemy
};

InGameGUI* Bot::hud() const {
  eng::SceneObject* o = w_.find_with_tag(k_ingamegui);
  return o ? o->get_component<InGameGUI>() : nullptr;
}

Gun* Bot::gun() const {
  eng::SceneObject* o = w_.find_with_tag(k_gun);
  return o ? o->get_component<Gun>() : nullptr;
}

eng::Camera* Bot::aim_camera(Gun* g) const {
  if (g && g->raycast_camera) return g->raycast_camera.get();
  return eng::Camera::main(w_);
}

eng::Vec2 Bot::centre_of(eng::SceneObject* o) const {
  eng::Vec2 c[4];
  if (!o || !ui_.screen_corners(o, c)) return {-1, -1};
  return (c[0] + c[2]) * 0.5f;
}

// A point a drag may start from: on screen and over no button or panel.
bool Bot::free_point(eng::Vec2 p) const {
  return p.x > 0 && p.y > 0 && p.x < in_.screen_width() && p.y < in_.screen_height() &&
         !ui_.hit_test(w_, p);
}

void Bot::tap(eng::SceneObject* button) {
  if (!button || tap_frames_ > 0 || cooldown_ > 0) return;
  eng::Vec2 at = centre_of(button);
  if (at.x < 0) return;
  in_.feed_touch(kTapFinger, eng::TouchPhase::began, at);
  tap_pos_ = at;
  tap_frames_ = 1;
}

void Bot::hold_fire(eng::SceneObject* button) {
  if (!button || fire_frames_ > 0) return;
  eng::Vec2 at = centre_of(button);
  if (at.x < 0) return;
  in_.feed_touch(kFireFinger, eng::TouchPhase::began, at);
  fire_pos_ = at;
  fire_frames_ = 1;
}

void Bot::look(float dx, float dy) {
  // Keep the finger on free ground; start again from the middle when a long
  // drag would leave it.
  const eng::Vec2 home{float(in_.screen_width()) * 0.42f, float(in_.screen_height()) * 0.55f};
  dx = std::clamp(dx, -120.f, 120.f);
  dy = std::clamp(dy, -120.f, 120.f);
  if (!look_down_) {
    if (!free_point(home)) return;
    look_pos_ = home;
    in_.feed_touch(kLookFinger, eng::TouchPhase::began, look_pos_);
    look_down_ = true;
    return;
  }
  eng::Vec2 next = look_pos_ + eng::Vec2{dx, dy};
  if (!free_point(next)) {
    release_look();
    return;
  }
  look_pos_ = next;
  in_.feed_touch(kLookFinger, eng::TouchPhase::moved, look_pos_);
}

void Bot::release_look() {
  if (!look_down_) return;
  in_.feed_touch(kLookFinger, eng::TouchPhase::ended, look_pos_);
  look_down_ = false;
}

void Bot::set_dial(eng::SceneObject* dial, float percent) {
  // The dial measures a drag from the height where its first drag began:
  // value = 100 x (start - y) / start. The bot begins its drag at the dial's
  // centre and slides down over a few frames.
  if (!dial || dial_step_ != 0) return;
  eng::Vec2 c = centre_of(dial);
  if (c.x < 0) return;
  dial_from_ = c;
  dial_to_ = {c.x, c.y * (1 - percent / 100.f)};
  in_.feed_touch(kDialFinger, eng::TouchPhase::began, c);
  dial_step_ = 1;
  dial_percent_ = percent;
}

void Bot::drive_dial() {
  if (dial_step_ == 0) return;
  constexpr int kSlide = 8;  // frames of the drag
  if (dial_step_ <= kSlide) {
    float t = float(dial_step_) / kSlide;
    in_.feed_touch(kDialFinger, eng::TouchPhase::moved, dial_from_ + (dial_to_ - dial_from_) * t);
    ++dial_step_;
  } else {
    in_.feed_touch(kDialFinger, eng::TouchPhase::ended, dial_to_);
    dial_step_ = 0;
  }
}

bool Bot::visible(eng::Vec3 from, eng::SceneObject* head, eng::Vec3 to) {
  auto* physics = w_.system<eng::Physics>();
  if (!physics) return false;
  eng::Vec3 d = to - from;
  float dist = d.length();
  if (dist < 1e-3f) return false;
  eng::RaycastHit hit;
  if (!physics->raycast(from, d / dist, dist + 1, kAimMask, hit)) return false;
  // The head itself, or another part of the same soldier in front of it
  // (some soldiers' bodies enclose their heads: a body hit still counts).
  return hit.object == head || (hit.object && root_of(hit.object) == root_of(head));
}

bool Bot::find_target(eng::Camera* cam, float reach, bool vehicles_only, Target& out) {
  eng::Vec3 eye = cam->object()->position();
  eng::Vec3 fwd = cam->object()->forward();
  float best = 1e9f;
  auto consider = [&](eng::SceneObject* aim_at, eng::Vec3 at, float bonus) {
    if (eng::distance(eye, at) > reach || !visible(eye, aim_at, at)) return;
    eng::Vec3 d = at - eye;
    float yaw = 0, pitch = 0;
    angles_to(fwd, d, yaw, pitch);
    float score = std::fabs(yaw) + std::fabs(pitch) - bonus;
    if (score < best) {
      best = score;
      out = {aim_at, yaw, pitch, d.length()};
    }
  };
  std::vector<eng::SceneObject*> found;
  if (!vehicles_only) w_.find_all_with_tag(k_head, found);
  for (eng::SceneObject* h : found) {
    eng::SceneObject* soldier = root_of(h);
    if (!soldier->compare_tag(k_enemy_soldier)) continue;
    auto* walker = soldier->get_component<enemy_attacking_1>();
    consider(h, h->position(), walker && walker->iam_escaping ? kEscaperBonus : 0);
  }
  found.clear();
  w_.find_all_with_tag(k_Enemy, found);
  for (eng::SceneObject* v : found) {
    if (v->parent()) continue;
    // A helicopter comes down at a head shot on a door gunner: aim at one in
    // sight. Otherwise the middle of the vehicle's hull (a humvee's root is
    // at its wheels).
    std::vector<eng::SceneObject*> riders;
    heads_under(v, riders);
    eng::SceneObject* rider = nullptr;
    for (eng::SceneObject* h : riders)
      if (visible(eye, h, h->position())) rider = h;
    if (rider) {
      consider(rider, rider->position(), kVehicleBonus);
      continue;
    }
    auto* hull = v->get_component<eng::BoxCollider>();
    consider(v, v->transform_point(hull ? hull->center : eng::Vec3{}), kVehicleBonus);
  }
  return out.aim != nullptr;
}

// Taps the button of the lesson's hint on screen (begin, or take the weapon
// it names); true when it did. The lessons are begun on the first mission
// only, where a new player meets them: on a later level (reached here from a
// fresh data folder) the rifle lesson's short-range weapon may reach nobody.
bool Bot::follow_lesson() {
  eng::SceneObject* lesson = w_.find_with_tag(k_tutorial);
  if (!lesson) return false;
  auto* canvas = lesson->get_component<eng::Canvas>();
  if (canvas && !canvas->enabled()) return false;
  std::vector<eng::Button*> buttons;
  lesson->get_components_in_children<eng::Button>(buttons);
  for (eng::Button* b : buttons) {
    if (!b->is_active_and_enabled() || !b->interactable) continue;
    const bool begins =
        std::any_of(b->on_click.calls.begin(), b->on_click.calls.end(),
                    [](const eng::UiCall& c) { return c.operation == k_make_tutoral_true; });
    if (begins && GameManager::level_no > 1) continue;
    if (tap_frames_ > 0 || cooldown_ > 0) return true;
    release_look();
    tap(b->object());
    return true;
  }
  return false;
}

bool Bot::crosshair_on_enemy(eng::Camera* cam) {
  auto* physics = w_.system<eng::Physics>();
  if (!physics || !cam) return false;
  eng::Ray r =
      cam->screen_point_to_ray({float(in_.screen_width() / 2), float(in_.screen_height() / 2), 0});
  eng::RaycastHit hit;
  if (!physics->raycast(r.origin, r.direction, 1500, kAimMask, hit)) return false;
  return is_enemy_part(hit.object);
}

bool Bot::press(eng::Name operation) {
  std::vector<eng::Button*> buttons;
  w_.find_objects_of_type(buttons);
  for (eng::Button* b : buttons)
    for (const eng::UiCall& c : b->on_click.calls)
      if (c.operation == operation && b->object()->active_in_hierarchy()) {
        tap(b->object());
        return true;
      }
  return false;
}

bool Bot::use_items(InGameGUI* gui) {
  // As a player would: the medic kit when badly hurt, the air strike when
  // the field is crowded.
  // (What was used is counted off the HUD's item counts as they fall.)
  if (gui->total_medic_packs < medic_kits_seen_) ++medic_kits_used_;
  if (gui->total_air_strikes < air_strikes_seen_) ++air_strikes_used_;
  medic_kits_seen_ = gui->total_medic_packs;
  air_strikes_seen_ = gui->total_air_strikes;
  if (cooldown_ > 0 || tap_frames_ > 0) return false;
  if (gui->player_health < 40 && gui->total_medic_packs > 0 && press(k_medi_kit_pressed))
    return true;
  return w_.count_with_tag(k_enemy_soldier) >= 5 && gui->total_air_strikes > 0 &&
         !auto_shoot::is_auto_shot && press(k_air_strike_pressed);
}

void Bot::search(Gun* g) {
  // No soldier in sight: leave the scope and sweep the view across the post's
  // field of fire.
  if (g && Gun::Zooming && g->zoom_btn) {
    tap(g->zoom_btn.get());
    return;
  }
  look(search_dir_ * 25.f, 0);
  if (auto* ml = w_.find_object_of_type<MouseLook>()) {
    if (ml->rotationXtemp >= ml->x_max_limit - 1) search_dir_ = -1;
    if (ml->rotationXtemp <= ml->x_min_limit + 1) search_dir_ = 1;
  }
}

void Bot::trace_state(InGameGUI* gui) const {
  Gun* tg = gun();
  std::cerr << nlohmann::json{{"t", w_.time().time},
                              {"frame", w_.time().frame_count},
                              {"mode", gui ? gui->Mode : -9},
                              {"scene", w_.active_scene()},
                              {"alive", w_.count_with_tag(k_enemy_soldier)},
                              {"kills", GameManager::soldier_killed},
                              {"health", gui ? gui->player_health : -1},
                              {"zoom", Gun::Zooming},
                              {"gun_state", tg ? tg->gunState : -1},
                              {"dial", tg ? tg->value_radial_slider : -1.f}}
                   .dump()
            << "\n";
}

void Bot::trace_sight(eng::Camera* cam, const Target& t, bool seen) const {
  std::vector<eng::SceneObject*> alive;
  w_.find_all_with_tag(k_enemy_soldier, alive);
  nlohmann::json where = nlohmann::json::array();
  for (eng::SceneObject* a : alive)
    where.push_back({a->name(), a->position().x, a->position().y, a->position().z});
  std::vector<eng::SceneObject*> vehicles;
  w_.find_all_with_tag(k_Enemy, vehicles);
  for (eng::SceneObject* v : vehicles)
    if (!v->parent())
      where.push_back({v->name(), v->position().x, v->position().y, v->position().z});
  std::cerr << nlohmann::json{{"seen", seen},
                              {"target", seen ? t.aim->path() : ""},
                              {"yaw", t.yaw},
                              {"pitch", t.pitch},
                              {"dist", t.distance},
                              {"fov", cam->field_of_view},
                              {"cam", cam->object()->name()},
                              {"fwd",
                               {cam->object()->forward().x, cam->object()->forward().y,
                                cam->object()->forward().z}},
                              {"alive", where}}
                   .dump()
            << "\n";
}

bool Bot::think() {
  // Lift fingers that were put down in earlier frames.
  if (tap_frames_ > 0 && ++tap_frames_ > 2) {
    in_.feed_touch(kTapFinger, eng::TouchPhase::ended, tap_pos_);
    tap_frames_ = 0;
    cooldown_ = 6;
  }
  if (cooldown_ > 0) --cooldown_;
  drive_dial();
  if (fire_frames_ > 0 && ++fire_frames_ > 3) {
    in_.feed_touch(kFireFinger, eng::TouchPhase::ended, fire_pos_);
    fire_frames_ = 0;
  }

  InGameGUI* gui = hud();
  if (trace_ && w_.time().frame_count % 60 == 0) trace_state(gui);
  if (!gui) return !ended_;
  // Every fall of the health shown counts as damage taken (a medic kit
  // fills it up again, and what comes after counts too).
  if (gui->player_health < health_seen_) damage_taken_ += health_seen_ - gui->player_health;
  health_seen_ = gui->player_health;
  if (ended_) return ++settle_frames_ < 120;
  if (gui->is_game_ended) {
    ended_ = true;
    won_ = gui->game_status;
    end_time_ = w_.time().time;
    head_shots_ = Gun::head_shot_count;
    release_look();
    return true;
  }
  if (gui->Mode == -1) {
    press(k_start_the_game);
    started_ = false;
    return true;
  }
  if (!started_) {
    started_ = true;
    start_time_ = w_.time().time;
  }
  if (golden_effect_controller::is_golden_bullet && !in_golden_) ++golden_bullets_;
  in_golden_ = golden_effect_controller::is_golden_bullet;
  if (gui->Mode != 0 || golden_effect_controller::is_golden_bullet) {
    release_look();
    return true;
  }

  if (follow_lesson()) return true;
  if (use_items(gui)) return true;
  Gun* g = gun();
  eng::Camera* cam = aim_camera(g);
  if (!cam) return true;
  // After a kill a person looks round for the next target.
  if (human_.on && GameManager::soldier_killed > kills_seen_) {
    kills_seen_ = GameManager::soldier_killed;
    busy_ = std::max(busy_, draw_.range(0.5f, 0.9f));
    watched_ = nullptr;
  }
  Target t;
  // The launcher's rocket is for a vehicle while one is about.
  const bool save_rocket = g && g->is_rocket_launcher && w_.count_with_tag(k_Enemy) > 0;
  bool seen = find_target(cam, g && g->automatic() ? kAutomaticReach : 1e9f, save_rocket, t);
  if (trace_ && w_.time().frame_count % 60 == 30) trace_sight(cam, t, seen);
  if (!seen) {
    // A person waits a moment, crosshair where the target went out of
    // sight (behind a wall, a container), for it to come out again.
    if (human_.on && watched_ && lost_for_ < kHoldAfterLost) {
      lost_for_ += kFrame;
      release_look();
      return true;
    }
    watched_ = nullptr;
    search(g);
    return true;
  }
  lost_for_ = 0;
  if (human_.on && !human_ready(g, t)) return true;
  // Exact, it fires while the crosshair is on the enemy and holds the look
  // still for that frame: a turn toward the aim point in the same frame
  // could carry the shot off a far target (from the body into the gap
  // beside the head).
  if (!human_.on && g && gui->can_fire && g->gunState == 0 && g->AmmoIn >= 1 &&
      fire_frames_ == 0 && crosshair_on_enemy(cam)) {
    hold_fire(g->shoot_btn.get());
    return true;
  }
  float error = turn_toward(cam, t);

  bool sniper = g && !g->SemiAuto && !g->is_machine_gun && !g->is_rocket_launcher;
  if (g && sniper && !Gun::Zooming && t.distance > 25 && error < 1.5f) {
    tap(g->zoom_btn.get());
    return true;
  }
  // Zoomed for the first time: turn the zoom dial to 80 %, as a player does
  // (it narrows the view of automatic weapons and stays set for the rifle).
  if (g && Gun::Zooming && dial_percent_ < 0)
    if (auto* dial = w_.find_object_of_type<radial_slider_zoom>()) set_dial(dial->object(), 80);
  if (human_.on) {
    // A person fires once the crosshair has settled where he means to hit
    // (his error included: a body shot where he meant the head) and he sees
    // it over the enemy; now and then the shot jerks aside.
    // A moving target: he fires once the crosshair has kept over it a little
    // longer, however far behind his aim point it trails.
    bool on = crosshair_on_enemy(cam);
    on_enemy_for_ = on ? on_enemy_for_ + kFrame : 0;
    bool settled = (error < aim_tolerance(cam) && still_ > 0.12f) || on_enemy_for_ > 0.25f;
    if (g && gui->can_fire && g->gunState == 0 && g->AmmoIn >= 1 && settled && on &&
        fire_frames_ == 0) {
      if (draw_.value() < 0.08f) look(draw_.range(-14.f, 14.f), draw_.range(-10.f, 10.f));
      hold_fire(g->shoot_btn.get());
      still_ = 0;
    }
    // Held still with the crosshair beside the enemy (his error larger than
    // a far head), he aims afresh after a while instead of waiting for good.
    if (!on && still_ > 2.f) watched_ = nullptr;
    return true;
  }
  if (g && gui->can_fire && g->gunState == 0 && g->AmmoIn >= 1 && crosshair_on_enemy(cam))
    hold_fire(g->shoot_btn.get());
  return true;
}

float Bot::aim_tolerance(eng::Camera* cam) const {
  return std::max(0.15f, cam->field_of_view * 0.01f);
}

bool Bot::human_ready(Gun* g, Target& t) {
  const float dt = kFrame;
  // Bringing the scope up takes a moment before the view is steady.
  if (Gun::Zooming && !was_zoomed_) busy_ = std::max(busy_, draw_.range(0.3f, 0.5f));
  was_zoomed_ = Gun::Zooming;
  if (busy_ > 0) {
    busy_ -= dt;
    release_look();
    return false;
  }
  // A new target: react to it after a quarter second or more, and aim with a
  // fresh error, larger the farther it is.
  if (t.aim != watched_) {
    watched_ = t.aim;
    watched_for_ = 0;
    reaction_ = 0.25f + draw_.range(0.f, 0.15f);
    float size = 0.08f + 0.0035f * t.distance;  // degrees
    float a = draw_.range(0.f, 6.2832f), r = size * std::sqrt(draw_.value());
    error_yaw_ = r * std::cos(a);
    error_pitch_ = r * std::sin(a);
    still_ = 0;
  }
  watched_for_ += dt;
  if (watched_for_ < reaction_) return false;
  // Held still in the scope, the error shrinks to a third.
  float k = Gun::Zooming ? 0.33f + 0.67f * std::exp(-still_ / 0.8f) : 1.f;
  t.yaw += error_yaw_ * k;
  t.pitch += error_pitch_ * k;
  return true;
}

float Bot::turn_toward(eng::Camera* cam, const Target& t) {
  // The look turns (field of view / 300) x sensitivity degrees per pixel
  // dragged. Exact, it closes 35 % of the angle each frame; a person also
  // turns no faster than 180 degrees a second, 60 in the scope.
  float fov = std::max(cam->field_of_view, 1.f);
  float gain = fov / 300.f * std::max(MouseLook::sensitivity, 0.05f);
  float error = std::hypot(t.yaw, t.pitch);
  float step = 0.35f * error;
  if (human_.on) {
    float rate = Gun::Zooming ? 60.f : 180.f;
    step = std::min(step, rate * kFrame);
    // Held still: the crosshair stays near the aim point (it may follow a
    // walking soldier).
    still_ = error < 2 * aim_tolerance(cam) ? still_ + kFrame : 0;
  }
  if (error > 1e-6f) look(step * t.yaw / error / gain, step * t.pitch / error / gain);
  return error;
}

nlohmann::json Bot::report() const {
  int level = GameManager::level_no;
  std::string outcome = !ended_ ? "timeout" : won_ ? "won" : "lost";
  double t = (end_time_ >= 0 ? end_time_ : w_.time().time) - std::max(start_time_, 0.0);
  return {{"bot", "done"},
          {"level", level},
          {"outcome", outcome},
          {"kills", GameManager::soldier_killed},
          {"helicopters", GameManager::heli_destroyed},
          {"head_shots", ended_ ? head_shots_ : Gun::head_shot_count},
          {"coins", hud() ? hud()->total_coins : 0},
          {"golden_bullets", golden_bullets_},
          {"health", hud() ? hud()->player_health : 0},
          {"damage_taken", damage_taken_},
          {"medic_kits", medic_kits_used_},
          {"air_strikes", air_strikes_used_},
          {"mission_time", std::round(t * 10) / 10},
          {"frames", w_.time().frame_count},
          {"tut", w_.settings().get_int("tut")}};
}

}  // namespace

std::unique_ptr<BotPlayer> BotPlayer::in_mission(eng::World& w, HumanLimits limits) {
  auto* in = w.system<eng::Input>();
  auto* ui = w.system<eng::UiSystem>();
  if (!in || !ui) return nullptr;
  return std::make_unique<Bot>(w, *in, *ui, limits);
}

std::unique_ptr<BotPlayer> BotPlayer::start(eng::World& w, const std::string& scene,
                                            HumanLimits limits) {
  auto* in = w.system<eng::Input>();
  auto* ui = w.system<eng::UiSystem>();
  if (!in || !ui) {
    std::cerr << "sniper: the bot needs the input and UI services\n";
    return nullptr;
  }
  // The bot plays with the first sniper rifle, as a player picks it on the
  // weapon screen before a mission.
  w.settings().set_int("weapon_sel_1", kBotWeapon);
  if (!w.load_scene_now(scene.empty() ? "assult_scene" : scene)) return nullptr;
  return std::make_unique<Bot>(w, *in, *ui, limits);
}

int run_bot(const Options& o) {
  auto w = make_world(o);
  auto bot = BotPlayer::start(*w, o.scene, {o.human, o.seed});
  if (!bot) return 2;
  double limit = o.seconds > 0 ? o.seconds : 900;
  while (bot->think() && w->time().time < limit && w->time().unscaled_time < limit * 4)
    w->step(kFrame);
  nlohmann::json r = bot->report();
  r["seed"] = o.seed;
  std::cout << r.dump() << std::endl;
  return r["outcome"] == "won" ? 0 : 1;
}

}  // namespace app

namespace app {
namespace {
// {"do":"bot"} hands the running game to the bot: it opens the mission at the
// current level number and plays it out, then prints its report.
const bool k_bot_step = [] {
  register_step("bot", [](ScenarioContext& c, const nlohmann::json& s) {
    auto bot = BotPlayer::start(c.world, s.value("scene", ""));
    if (!bot) return c.fail("the bot could not start the mission");
    double limit = c.world.time().time + s.value("seconds", 900.0);
    while (bot->think() && c.world.time().time < limit) c.step_frames(1);
    c.out << bot->report().dump() << std::endl;
  });
  return true;
}();
}  // namespace
}  // namespace app
