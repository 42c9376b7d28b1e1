// test.cpp
#include "ambient/test.h"

#include <vector>

#include "platform/log.h"
#include "platform/render/mesh_renderer.h"

// Logs the same fixed text for each mesh renderer found in the subtree, without looking into any
// mesh.
void Test::start() {
  std::vector<eng::MeshRenderer*> meshes;
  object()->get_components_in_children(meshes, true);
  for (eng::MeshRenderer* m : meshes)
    eng::log_debug("AMBIENT", "{}: blend shapes: none", m->object()->path());
}

ENG_REGISTER(Test);
