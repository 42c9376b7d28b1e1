// success_animator.cpp
#include "mission/success_animator.h"

#include "platform/animation.h"
#include "platform/audio.h"

// Switches the scene over to the success panel whenever this behaviour is enabled: it flags the
// animators, swaps objects and starts the sound. Empty references are skipped, and nothing here
// reverses the changes later.
void Success_animator::on_enable() {
  static const eng::Name k_Parent_active{"Parent_active"};
  for (const auto& a : anim)
    if (eng::Animator* an = a.get()) an->set_bool(k_Parent_active, true);
  for (const auto& d : disable)
    if (eng::SceneObject* o = d.get()) o->set_active(false);
  // Activated after the loop above, so an object that is also listed in `disable` ends up shown.
  if (eng::SceneObject* badge = level_obj.get()) badge->set_active(true);
  if (auto* audio = get_component<eng::AudioSource>()) audio->play();
}

void Success_animator::reflect(eng::ClassBuilder<Success_animator>& c) {
  c.field("anim", &Success_animator::anim)
      .field("disable", &Success_animator::disable)
      .field("level_obj", &Success_animator::level_obj);
}

ENG_REGISTER(Success_animator);
