/*
 * Mirrors the store's unsaved state onto the notice each frame, calling set_active only on a
 * change.
 */
#include "startup/save_notice.h"

#include "platform/settings.h"

ENG_REGISTER(save_notice);

void save_notice::update() {
  eng::SceneObject* n = notice.get();
  if (!n) return;
  bool show = world().settings().unsaved();
  if (n->active_self() != show) n->set_active(show);
}
