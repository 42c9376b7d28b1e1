// enable_after.cpp
#include "ambient/enable_after.h"

#include "platform/render/mesh_renderer.h"

namespace {
// Hides the mesh on creation and schedules its return by name, so this name must match the op
// registered below. The object itself stays active, and without a MeshRenderer both steps do
// nothing.
const eng::Name k_enable_mesh{"enable_mesh"};
}

void enable_after::awake() {
  if (auto* r = get_component<eng::MeshRenderer>()) r->set_enabled(false);
}

void enable_after::start() {
  if (!is_boat) object()->detach();
  invoke(k_enable_mesh, kDelay);
}

void enable_after::enable_mesh() {
  if (auto* r = get_component<eng::MeshRenderer>()) r->set_enabled(true);
}

void enable_after::reflect(eng::ClassBuilder<enable_after>& c) {
  c.field("is_boat", &enable_after::is_boat)
      .op("enable_mesh", &enable_after::enable_mesh)
      .op("destroy", &enable_after::destroy);
}

ENG_REGISTER(enable_after);
