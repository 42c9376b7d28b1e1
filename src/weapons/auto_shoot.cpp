// auto_shoot.cpp - the automatic head shot of the air-strike item.
#include "weapons/auto_shoot.h"

#include "enemies/enemy_attacking_1.h"
#include "enemies/enemy_damage.h"
#include "mission/in_game_gui.h"
#include "platform/render/camera.h"
#include "platform/world.h"
#include "weapons/fps_input_controller.h"
#include "weapons/golden_effect_controller.h"
#include "weapons/gun.h"
#include "weapons/hit_targets.h"
#include "weapons/mouse_look.h"

namespace {
const eng::Name k_Player{"Player"};
const eng::Name k_ingamegui{"ingamegui"};
const eng::Name k_enemy_soldier{"enemy_soldier"};
const eng::Name k_head{"head"};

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
  if (target)
    if (FPSInputController* in = input()) in->shoot_pressed();
  co_await eng::wait_seconds(kShotTime);
  if (zoomed()) press_zoom();
  end_shot(true);
}

void auto_shoot::end_shot(bool show_controls) {
  if (show_controls) enable_objs();
  is_auto_shot = false;
  running_ = false;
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
    if (o) o->set_active(false);
}

void auto_shoot::enable_objs() {
  for (const eng::Ref<eng::SceneObject>& o : objs_to_disable)
    if (o) o->set_active(true);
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
