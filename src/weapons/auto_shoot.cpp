// auto_shoot.cpp - the automatic head shot of the air-strike item.
#include "weapons/auto_shoot.h"

#include <algorithm>

#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_damage.h"
#include "mission/game_manager.h"
#include "mission/in_game_gui.h"
#include "platform/render/camera.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "weapons/fps_input_controller.h"
#include "weapons/game_data.h"
#include "weapons/go_back_to_player.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/gun.h"
#include "weapons/hit_targets.h"
#include "weapons/mouse_look.h"
#include "weapons/player_bullet_mover.h"

namespace {
const eng::Name k_Player{"Player"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_head{"head"};
const eng::Name k_nav_markers{"nav_markers"};

eng::SceneObject* tagged_part(eng::SceneObject* o, eng::Name tag) {
  if (o->compare_tag(tag)) return o;
  for (eng::SceneObject* c : o->children())
    if (eng::SceneObject* found = tagged_part(c, tag)) return found;
  return nullptr;
}

// Keeps a look's target angles on the view it has been turned to, so the
// look carries on from there instead of swinging back.
void keep_look_on_view(MouseLook& look) {
  eng::Vec3 e = look.object()->local_euler_angles();
  look.rotationX = look.rotationXtemp = look.rotationX + eng::delta_angle(look.rotationX, e.y);
  look.rotationY = look.rotationYtemp = -eng::wrap_angle(e.x);
}
}  // namespace

void auto_shoot::start() {
  find_player();
  if (!ingamegui)
    if (eng::SceneObject* hud = world().find_with_tag(k_ingamegui))
      ingamegui = hud->get_component<InGameGUI>();
}

void auto_shoot::find_player() {
  if (!player) player = world().find_with_tag(k_Player);
}

void auto_shoot::auto_shoot_pressed() {
  is_auto_shot = true;
  running_ = true;
  eng::Ref<eng::SceneObject> target = get_enemy();
  start_coroutine(shot_sequence(target));
}

eng::SceneObject* auto_shoot::get_enemy() {
  eng::SceneObject* soldier = world().find_with_tag(k_enemy_soldier);
  if (!soldier) {
    is_auto_shot = false;
    return nullptr;
  }
  eng::SceneObject* head = nullptr;
  if (auto* attack = soldier->get_component<enemy_attacking_1>()) head = attack->head_obj.get();
  if (!head) head = tagged_part(soldier, k_head);
  if (!head) return nullptr;
  if (auto* health = root_of(head)->get_component<enemy_damage>())
    if (eng::Animator* a = health->animator.get()) {
      frozen_ = a;
      frozen_speed_ = a->speed;
      a->speed = 0;
    }
  return head;
}

eng::Task auto_shoot::shot_sequence(eng::Ref<eng::SceneObject> target) {
  if (!target) {
    end_shot(true);
    co_return;
  }
  disable_objs();
  co_await eng::wait_seconds(kHideTime);
  if (!zoomed()) {
    press_zoom();
    co_await eng::wait_seconds(kZoomTime);
  }
  if (target) aim_at(target->position());
  co_await eng::wait_seconds(kAimTime);
  // A target removed meanwhile (a blast, the end of the mission) is not shot at.
  float flight = 0;
  if (target) {
    if (Gun* g = player_gun(); g && g->raycast_camera)
      flight = eng::distance(g->raycast_camera->object()->position(), target->position()) /
               player_bullet_mover::kSpeed;
    if (FPSInputController* in = input()) in->shoot_pressed();
  }
  co_await eng::wait_seconds(kShotTime);
  // The look and the soldiers are free again; the view stays on the kill.
  is_auto_shot = false;
  unfreeze();
  co_await until_seen(target, flight);
  if (zoomed() && !mission_over()) press_zoom();
  end_shot(true);
}

eng::Task auto_shoot::until_seen(eng::Ref<eng::SceneObject> target, float flight) {
  auto dead = [&] {
    eng::SceneObject* t = target.get();
    if (!t) return true;
    auto* health = root_of(t)->get_component<enemy_damage>();
    return health && health->is_dead;
  };
  float waited = kShotTime;  // since the shot
  for (; waited < flight + kShotTime && !dead(); waited += world().delta_time())
    co_await eng::next_frame();
  if (dead()) co_await eng::wait_seconds(std::max(kSeenTime - waited, kSeenTime / 2));
  // The last soldier's golden bullet: its kill camera shows the kill.
  while (golden_effect_controller::is_golden_bullet || goBack_to_player::showing > 0)
    co_await eng::next_frame();
}

bool auto_shoot::mission_over() const { return game_data::is_game_end || GameManager::game_over; }

void auto_shoot::end_shot(bool show_controls) {
  if (show_controls) enable_objs();
  is_auto_shot = false;
  running_ = false;
  unfreeze();
}

void auto_shoot::unfreeze() {
  // A soldier that lived through the shot moves again; a golden bullet's
  // target stays frozen for the kill camera.
  eng::Animator* a = frozen_.get();
  frozen_ = nullptr;
  if (a && a->object()->compare_tag(k_enemy_soldier) && !golden_effect_controller::is_golden_bullet)
    a->speed = frozen_speed_;
}

Gun* auto_shoot::player_gun() const {
  return player ? player->get_component_in_children<Gun>() : nullptr;
}

FPSInputController* auto_shoot::input() const {
  return player ? player->get_component<FPSInputController>() : nullptr;
}

bool auto_shoot::zoomed() const {
  // Weapons without a scope zoom without raising it, so both count.
  Gun* g = player_gun();
  return g && (g->is_scope_active || Gun::Zooming);
}

void auto_shoot::press_zoom() {
  if (FPSInputController* in = input()) in->zoom_pressed();
}

void auto_shoot::aim_at(eng::Vec3 p) {
  Gun* g = player_gun();
  if (!scope_camera && g && g->scope_camera) scope_camera = g->scope_camera->object();
  eng::Camera* aim = g ? g->raycast_camera.get() : nullptr;
  if (aim && aim->object() != scope_camera.get()) {
    aim->object()->look_at(p);
    if (auto* look = aim->object()->get_component<MouseLook>()) keep_look_on_view(*look);
  }
  if (scope_camera) scope_camera->look_at(p);
}

void auto_shoot::disable_objs() {
  for (const eng::Ref<eng::SceneObject>& o : objs_to_disable)
    if (o && o->active_self()) {
      o->set_active(false);
      hidden_.push_back(o);
    }
  if (eng::SceneObject* m = world().find_with_tag(k_nav_markers))
    if (auto* canvas = m->get_component<eng::Canvas>(); canvas && canvas->enabled()) {
      canvas->set_enabled(false);
      markers_ = canvas;
    }
}

void auto_shoot::enable_objs() {
  std::vector<eng::Ref<eng::SceneObject>> shown = hidden_.empty() ? objs_to_disable : hidden_;
  hidden_.clear();
  // The results hide the in-mission panel; a revive shows it again.
  eng::SceneObject* panel = nullptr;
  if (mission_over())
    if (InGameGUI* gui = ingamegui.get()) panel = gui->ingame_penel.get();
  for (const eng::Ref<eng::SceneObject>& o : shown)
    if (o && o.get() != panel) o->set_active(true);
  if (eng::Canvas* canvas = markers_.get()) canvas->set_enabled(true);
  markers_ = nullptr;
}

// The sequence stops with the object; the shared flag must not outlive it.
// The controls are left alone: this happens as the scene is torn down.
void auto_shoot::on_disable() {
  if (running_) end_shot(false);
}

void auto_shoot::on_destroy() {
  if (running_) end_shot(false);
}

void auto_shoot::reflect(eng::ClassBuilder<auto_shoot>& c) {
  c.static_field("is_auto_shot", &auto_shoot::is_auto_shot)
      .field("player", &auto_shoot::player)
      .field("scope_camera", &auto_shoot::scope_camera)
      .field("ingamegui", &auto_shoot::ingamegui)
      .field("objs_to_disable", &auto_shoot::objs_to_disable)
      .op("auto_shoot_pressed", &auto_shoot::auto_shoot_pressed)
      .op("disable_objs", &auto_shoot::disable_objs)
      .op("enable_objs", &auto_shoot::enable_objs);
}

ENG_REGISTER(auto_shoot);
