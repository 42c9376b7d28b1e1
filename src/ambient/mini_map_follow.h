// mini_map_follow.h - keeps the minimap camera over the player.
//
// Late in every frame its object moves to the player's x and z at its own
// height and looks straight down (90 degrees about x) turned with the
// player's yaw, so "up" on the map is where the player faces. The player is
// `player`, or the object tagged "Player" when none is set.
#pragma once

#include "platform/object.h"

class Mini_map_follow : public eng::Behaviour {
 public:
  static constexpr float kDown = 90;
  eng::Ref<eng::SceneObject> player;
  void late_update() override;
  static void reflect(eng::ClassBuilder<Mini_map_follow>& c);
};
