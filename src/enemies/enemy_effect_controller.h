// enemy_effect_controller.h - the cut-in shown when an enemy attacks the
// player at close range: the player is turned to face the attacker and can no
// longer look around, the game drops to slow motion while a picture fades in,
// and then the attacker is told to finish the player.
#pragma once

#include "enemies/fade_in_image.h"
#include "platform/coroutine.h"
#include "platform/world.h"

class enemy_effect_controller : public eng::Behaviour {
 public:
  static constexpr float k_slow_motion = 0.2f;

  eng::Ref<eng::SceneObject> fade_in_object;
  eng::Ref<eng::SceneObject> player;
  eng::Ref<eng::Behaviour> mouse_look;  // the player's MouseLook
  eng::Ref<eng::SceneObject> attacker;  // the object with the attacker's animation player

  void start() override;
  void start_the_effect(eng::SceneObject* attacker_anim);

  static void reflect(eng::ClassBuilder<enemy_effect_controller>& c);

 private:
  eng::Task wait_for_fade();
  eng::Ref<fade_in_image> fade_;
};
