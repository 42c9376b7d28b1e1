// check.cpp
#include "ads/check.h"

#include "ads/custom_interstitial.h"
#include "platform/animation.h"

// Re-enables the object's animator each frame unless a custom interstitial is showing; no
// animator, no action.
void check::update() {
  if (Custom_Interstitial::custom_ins_started) return;
  if (auto* anim = get_component<eng::Animator>(); anim && !anim->enabled()) anim->set_enabled(true);
}

ENG_REGISTER(check);
