// auto_blocker_tag.h - marks a level's plain solid geometry as cover.
//
// Before the first frame every active object of the environment (the object
// tagged "env" and all below it) that has a box or mesh collider and no tag
// of its own is tagged "blocker", so the player's shots treat it as cover.
#pragma once

#include "platform/world.h"

class AutoBlockerTag : public eng::Behaviour {
 public:
  void start() override;
};
