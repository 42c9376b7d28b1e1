// go_back_to_player.h - the golden bullet's kill camera flying back to the player.
//
// On the kill camera, a child of the golden bullet. At the hit the bullet
// detaches it and sends start_backing; from then on, every frame, it faces
// target_obj while that still exists and moves toward the player (the object
// tagged "Player") at `speed` units per game second. Within 5 units it clears
// the golden-bullet flag and removes itself. Without a player it removes
// itself at once.
#pragma once

#include "platform/object.h"

class goBack_to_player : public eng::Behaviour {
 public:
  static constexpr float kArriveDistance = 5;

  bool start_going_back = false;
  float speed = 300;
  eng::Ref<eng::SceneObject> target_obj;
  eng::Ref<eng::SceneObject> player_trans;

  void update() override;
  void start_backing(eng::SceneObject* target);

  static void reflect(eng::ClassBuilder<goBack_to_player>& c);
};
