// golden_bullet_starter.cpp
#include "weapons/golden_bullet_starter.h"

#include "platform/world.h"

namespace {
const eng::Name k_play_fire_sound{"play_fire_sound"};
const eng::Name k_play_moving_sound{"play_moving_sound"};
const eng::Name k_start_moving{"start_moving"};
}  // namespace

// Runs on activation, ahead of start(), so the fire sound is asked for before the launch steps.
// The last argument lets the message go without a receiver.
void golden_bullet_starter::on_enable() { send_message(k_play_fire_sound, {}, false); }

void golden_bullet_starter::start() {
  // Both are detached before launch() sends start_moving; as children they would otherwise be
  // carried along with the bullet.
  if (eng::SceneObject* b = barrel_obj.get()) b->detach();
  if (eng::SceneObject* m = muzzle.get()) m->detach();
  reached = true;
  launch();
}

void golden_bullet_starter::launch() {
  if (eng::SceneObject* m = muzzle.get()) {
    m->set_active(true);
    // A detached flash is not removed with the bullet, so it gets its own timed removal.
    world().destroy(m, kMuzzleTime);
  }
  send_message(k_start_moving, {}, false);
  if (eng::SceneObject* b = barrel_obj.get()) world().destroy(b, kBarrelTime);
  send_message(k_play_moving_sound, {}, false);
}

void golden_bullet_starter::reflect(eng::ClassBuilder<golden_bullet_starter>& c) {
  c.field("barrel_obj", &golden_bullet_starter::barrel_obj)
      .field("muzzle", &golden_bullet_starter::muzzle)
      .field("reached", &golden_bullet_starter::reached);
}

ENG_REGISTER(golden_bullet_starter);
