// scene_loaded_event.cpp
#include "ads/scene_loaded_event.h"

#include <memory>

#include "platform/services.h"

namespace {
// Adds a SceneLoadedEvent system to the world through a namespace-scope installer constant, with
// no explicit call here.
const eng::ServiceInstaller scene_loaded_installer{
    "scene_loaded_event", 63, [](eng::World& w, const eng::ServiceOptions&) {
      w.add_system(std::make_unique<SceneLoadedEvent>());
    }};
}  // namespace
