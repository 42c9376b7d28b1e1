// object_lists.h - small helpers the scene behaviours share.
#pragma once

#include <vector>

#include "platform/object.h"

namespace ambient {

// Shows or hides every object of the list; empty references are skipped.
inline void set_all_active(const std::vector<eng::Ref<eng::SceneObject>>& objs, bool on) {
  for (const auto& r : objs)
    if (eng::SceneObject* o = r.get()) o->set_active(on);
}

}  // namespace ambient
