// enemy_firing_state.h - the shot a soldier's firing animation fires.
//
// For soldiers whose firing is played by their animation controller (the
// navigation-agent soldiers): each time the controller enters a state tagged
// `fire_tag` on layer 0, one enemy bullet leaves `bullet_fire_pos`, aimed as
// soldiers aim (around the camera, every fifth shot at the player). Nothing
// is fired by a dead soldier, while the mission is not being played, or
// during a golden-bullet kill camera.
#pragma once

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/world.h"

class InGameGUI;
class enemy_damage;

class enemy_firing_state : public eng::Behaviour {
 public:
  eng::PrefabRef bullet;
  eng::Ref<eng::SceneObject> bullet_fire_pos;
  eng::Name fire_tag{"firing_stand_tag"};
  int bullet_count = 0;

  void start() override;
  void update() override;

  static void reflect(eng::ClassBuilder<enemy_firing_state>& c);

 private:
  eng::Ref<eng::Animator> animator_;
  eng::Ref<enemy_damage> health_;
  eng::Ref<InGameGUI> hud_;
  eng::Ref<eng::SceneObject> player_, camera_;
  bool in_state_ = false;
  float last_time_ = 0;
};
