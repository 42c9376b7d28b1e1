// firing_state_gun.cpp
#include "enemies/firing_state_gun.h"

#include "platform/animation.h"

// Looks up the animator, player and camera once, after which each animation event fires one bullet
// through the inherited soldier helpers. The soldier turns to the player, while the shot is
// scattered around the camera.
void firing_state_gun::start() {
  find_anim_controller();
  player = world().find_with_tag("Player");
  main_camera = world().find_with_tag("MainCamera");
}

void firing_state_gun::fire() {
  eng::Animator* a = anim_controller.get();
  if (!a || !mission_allows_action() || golden_bullet_running()) return;
  // The next state counts too, since the event can arrive while the animator is still blending
  // into it.
  if (!a->current_state_info(0).is_tag(firing_tag) && !a->next_state_info(0).is_tag(firing_tag))
    return;
  // Without a camera the player is the target.
  eng::SceneObject* aim = main_camera ? main_camera.get() : player.get();
  if (!aim) return;
  if (player) face(player->position());
  shoot_bullet(bullet, bullet_fire_pos.get(), scatter_around(aim->position()), bullet_count,
               player.get());
}

void firing_state_gun::reflect(eng::ClassBuilder<firing_state_gun>& c) {
  c.field("firing_tag", &firing_state_gun::firing_tag)
      .field("bullet", &firing_state_gun::bullet)
      .field("bullet_fire_pos", &firing_state_gun::bullet_fire_pos)
      .field("bullet_count", &firing_state_gun::bullet_count)
      .field("player", &firing_state_gun::player)
      .field("main_camera", &firing_state_gun::main_camera)
      .op("fire", &firing_state_gun::fire);
}

ENG_REGISTER_BASE(firing_state_gun, soldier_behaviour);
