// fade.cpp
#include "ambient/fade.h"

#include "platform/animation.h"

void fade::fade_in() {
  if (auto* player = get_component<eng::AnimationPlayer>()) player->cross_fade(eng::Name(anim_name));
}

void fade::reflect(eng::ClassBuilder<fade>& c) {
  c.field("anim_name", &fade::anim_name).op("fade_in", &fade::fade_in);
}

ENG_REGISTER(fade);
