// target_properties.h - what a firing point offers the soldier sent there:
// cover to crouch behind, or a pillar to wait behind before stepping out to
// `pillar_new_destination`.
#pragma once

#include "platform/world.h"

class target_properties : public eng::Behaviour {
 public:
  bool is_blocker = false;
  bool is_pillar = false;
  eng::Ref<eng::SceneObject> pillar_new_destination;

  static void reflect(eng::ClassBuilder<target_properties>& c) {
    c.field("is_blocker", &target_properties::is_blocker)
        .field("is_pillar", &target_properties::is_pillar)
        .field("pillar_new_destination", &target_properties::pillar_new_destination);
  }
};
