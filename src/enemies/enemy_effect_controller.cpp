// enemy_effect_controller.cpp
#include "enemies/enemy_effect_controller.h"

#include "platform/log.h"

namespace {
const eng::Name k_Player{"Player"};
const eng::Name k_start_killing_player{"start_killing_player"};
const eng::Name k_hide_gun{"hide_gun"};

// The player's look behaviour, found by class name so that this cut-in does
// not depend on the aiming code.
eng::Behaviour* find_mouse_look(eng::SceneObject* player) {
  // The lookup gives null when no class is registered under this name; the cut-in then runs
  // without locking the view.
  const eng::ClassInfo* ci = eng::registry::find("MouseLook");
  if (!ci || !player) return nullptr;
  std::vector<eng::Behaviour*> all;
  player->get_components_in_children(all, true);
  for (eng::Behaviour* b : all)
    if (b->class_info().is_a(ci)) return b;
  return nullptr;
}
}  // namespace

void enemy_effect_controller::start() {
  player = world().find_with_tag(k_Player);
  mouse_look = find_mouse_look(player.get());
  if (eng::SceneObject* f = fade_in_object.get()) fade_ = f->get_component<fade_in_image>();
}

// The attacker is stored before the coroutine starts, because wait_for_fade() reads it from the
// member. Each scene reference is tested on its own, so a missing fade picture or look behaviour
// drops only its own step.
void enemy_effect_controller::start_the_effect(eng::SceneObject* attacker_anim) {
  if (!attacker_anim) {
    eng::log_debug("ENEMY", "cut-in started without an attacker");
    return;
  }
  attacker = attacker_anim;
  if (eng::SceneObject* f = fade_in_object.get()) f->set_active(true);
  if (eng::SceneObject* p = player.get()) p->look_at(attacker_anim->position());
  if (eng::Behaviour* look = mouse_look.get()) look->set_enabled(false);
  // At 0.2, one real second advances the game by 0.2 seconds, for the whole world and not just the
  // two fighters.
  world().set_time_scale(k_slow_motion);
  start_coroutine(wait_for_fade());
}

// Polls the fade once per frame until its incrementStep reaches 1. Without a fade component the
// loop ends at once and the messages go out without a wait.
eng::Task enemy_effect_controller::wait_for_fade() {
  while (fade_ && fade_->incrementStep < 1) co_await eng::next_frame();
  // The attacker reference may point at a child that carries the animation, so the order is sent
  // to the topmost ancestor.
  if (eng::SceneObject* a = attacker.get()) {
    eng::SceneObject* root = a;
    while (root->parent()) root = root->parent();
    world().send_message(root, k_start_killing_player);
  }
  if (eng::SceneObject* p = player.get()) world().send_message(p, k_hide_gun);
}

void enemy_effect_controller::reflect(eng::ClassBuilder<enemy_effect_controller>& c) {
  c.field("fade_in_object", &enemy_effect_controller::fade_in_object)
      .field("player", &enemy_effect_controller::player)
      .field("mouse_look", &enemy_effect_controller::mouse_look)
      .field("attacker", &enemy_effect_controller::attacker)
      .op("start_the_effect", &enemy_effect_controller::start_the_effect);
}

ENG_REGISTER(enemy_effect_controller);
