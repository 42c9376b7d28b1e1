// soldier_aim.cpp
#include "enemies/soldier_aim.h"

#include "enemies/enemy_bullet_mover.h"
#include "platform/log.h"
#include "platform/random.h"

// Chooses the point a soldier's bullet flies to and spawns that bullet, handing the point to its
// mover. The scatter is drawn even for a fifth bullet that discards it, so each call uses up both
// random numbers.
eng::Vec3 soldier_bullet_target(eng::Vec3 camera, eng::Vec3 player, int bullet_count) {
  eng::Vec3 scatter(static_cast<float>(eng::rng().range(-2, 2)), eng::rng().range(-1.5f, 0.5f), 0);
  if (bullet_count % 5 == 0) return player;
  return camera + scatter;
}

eng::SceneObject* fire_enemy_bullet(eng::World& w, const eng::PrefabRef& bullet, eng::Vec3 from, eng::Vec3 target) {
  if (!bullet) {
    eng::log_debug("ENEMY", "no bullet template to fire");
    return nullptr;
  }
  eng::SceneObject* b = w.instantiate(bullet, from, eng::Quat::identity());
  if (!b) return nullptr;
  // A template without a mover still yields its object, but with no target set.
  if (auto* mover = b->get_component<enemy_bullet_mover>()) mover->target = target;
  return b;
}
