// animation_acc_time.cpp
#include "ambient/animation_acc_time.h"

#include "platform/animation.h"

// Starts the clip first and slows it only if play succeeds; without a player or a playable clip
// nothing changes. The speed is set on that clip's state alone.
void animation_acc_time::start() {
  auto* player = get_component<eng::AnimationPlayer>();
  if (!player) return;
  eng::Name clip(animation_name);
  if (!player->play(clip)) return;
  if (eng::AnimationState* s = player->state(clip)) s->speed = kSpeed;
}

void animation_acc_time::reflect(eng::ClassBuilder<animation_acc_time>& c) {
  c.field("animation_name", &animation_acc_time::animation_name);
}

ENG_REGISTER(animation_acc_time);
