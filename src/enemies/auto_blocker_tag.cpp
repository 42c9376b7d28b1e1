// auto_blocker_tag.cpp
#include "enemies/auto_blocker_tag.h"

#include "platform/log.h"
#include "platform/physics.h"

namespace {
// Walks the environment's tree once, parents before children, and tags objects as it goes.
const eng::Name k_env{"env"};
const eng::Name k_blocker{"blocker"};
const eng::Name k_Untagged{"Untagged"};

void tag_blockers(eng::SceneObject* o) {
  // An inactive object ends the descent, so its whole branch stays untagged, even if it is
  // switched on later.
  if (!o->active_in_hierarchy()) return;
  bool untagged = o->tag().empty() || o->tag() == k_Untagged;
  if (untagged && (o->get_component<eng::BoxCollider>() || o->get_component<eng::MeshCollider>()))
    o->set_tag(k_blocker);
  // Children are visited even when the parent kept its own tag.
  for (eng::SceneObject* c : o->children()) tag_blockers(c);
}
}  // namespace

void AutoBlockerTag::start() {
  eng::SceneObject* env = world().find_with_tag(k_env);
  if (!env) {
    eng::log_debug("Level Not Found");
    return;
  }
  tag_blockers(env);
}

ENG_REGISTER(AutoBlockerTag);
