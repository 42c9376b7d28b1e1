// fade.cpp
#include "ambient/fade.h"

#include "platform/animation.h"

// Starts the clip on request and, late in the frame, works out the overlay's opacity from that
// clip's playback state. The two halves share only the clip name, so the opacity follows the clip
// whoever started it.
void fade::fade_in() {
  if (auto* player = get_component<eng::AnimationPlayer>()) player->cross_fade(eng::Name(anim_name));
}

void fade::late_update() {
  eng::Graphic* g = overlay.get();
  if (!g) return;
  const eng::AnimationPlayer* player = get_component<eng::AnimationPlayer>();
  const eng::AnimationState* s = player ? player->state(eng::Name(anim_name)) : nullptr;
  // A missing player or state, a disabled state and a time of 1 or more all count as not running,
  // which leaves the overlay clear.
  bool running = s && s->enabled && s->normalized_time() < 1;
  g->color.a = running ? eng::clamp01(alpha.evaluate(s->normalized_time())) : 0;
}

void fade::reflect(eng::ClassBuilder<fade>& c) {
  c.field("anim_name", &fade::anim_name)
      .field("overlay", &fade::overlay)
      .field("alpha", &fade::alpha)
      .op("fade_in", &fade::fade_in);
}

ENG_REGISTER(fade);
