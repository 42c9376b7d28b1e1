// env_component_toner.cpp
#include "ambient/env_component_toner.h"

#include <vector>

#include "platform/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

// Makes a single pass at start, so renderers and colliders created later are untouched. Colliders
// are gathered into a list first, so none is destroyed while the search is still running.
void env_component_toner::start() {
  std::vector<eng::MeshRenderer*> renderers;
  world().find_objects_of_type(renderers);
  for (eng::MeshRenderer* r : renderers) {
    r->cast_shadows = false;
    r->receive_shadows = false;
  }
  std::vector<eng::MeshCollider*> colliders;
  world().find_objects_of_type(colliders);
  for (eng::MeshCollider* c : colliders) world().destroy(c);
}

ENG_REGISTER(env_component_toner);
