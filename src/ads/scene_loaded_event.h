// scene_loaded_event.h - tells registered behaviours that a new scene is active.
//
// Behaviours that outlive their scene (on the ads object) or want to hear of
// later scenes add a handler on activation and remove it on deactivation;
// handlers run after each scene switch, on the frame loop.
#pragma once

#include "ads/ad_callback.h"
#include "platform/world.h"

class SceneLoadedEvent : public eng::System {
 public:
  AdCallback handlers;
  void on_scene_loaded(eng::World&) override { handlers(); }
};
