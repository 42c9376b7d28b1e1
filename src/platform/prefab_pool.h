// prefab_pool.h - prefab templates and their pools of instances (engine
// internal; the World keeps one per prefab it instantiates).
//
// A prefab's data is built once into a template: an object tree that never
// enters the world. Each instance is a copy of it (objects and behaviours
// copied, no data read); the references its fields hold to objects of the
// prefab are pointed at the copy's own objects. When an instance is
// destroyed and its shape (objects, children, behaviour classes) still
// matches the template, it is made equal to the template again, with new
// handles (every Ref to the old instance reads empty), and waits in the pool
// for the next instantiation: in steady play a bullet, an effect or a
// soldier of a later wave costs no allocation.
//
// A prefab whose template cannot be copied (a behaviour class that is not
// copyable, a reference kept outside its behaviour's own fields) is built
// from its data at every instantiation, as before.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace eng {

struct PrefabPool {
  PrefabRef prefab;
  SceneObject* tmpl = nullptr;  // owned; null when the data did not build
  bool copyable = false;
  // The template's objects, depth first in build order; an instance's
  // objects are matched to them by the same walk.
  std::vector<SceneObject*> objects;
  // A reference to fix in every copy: in behaviour `owner_beh` of object
  // `owner_obj`, the Ref at `offset` bytes into it (or element `offset` of
  // its list field `list`) points at object `target_obj` (or its behaviour
  // `target_beh`).
  struct Fix {
    uint32_t owner_obj = 0, owner_beh = 0, offset = 0, target_obj = 0;
    int32_t target_beh = -1;
    const FieldInfo* list = nullptr;
  };
  std::vector<Fix> fixes;
  std::vector<SceneObject*> free;     // reset instances waiting for use (owned)
  std::vector<SceneObject*> scratch;  // an instance's objects, walked
  uint64_t built = 0, reused = 0;     // counts, for tests and benchmarks

  ~PrefabPool();
  void clear_free();
};

}  // namespace eng
