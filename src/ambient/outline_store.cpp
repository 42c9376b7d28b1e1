// outline_store.cpp
#include "ambient/outline_store.h"

#include "ambient/rainbow_plasma.h"
#include <vector>

#include "platform/world.h"

void outlineStore::on_enable() {
  // The first effect still running (one replaced earlier this frame is
  // disabled and waits for the end of the frame to go).
  std::vector<rainbow_plasma*> effects;
  object()->get_components(effects);
  rainbow_plasma* old = nullptr;
  for (rainbow_plasma* e : effects)
    if (e->enabled()) {
      old = e;
      break;
    }
  if (!old) return;
  float speed = old->speed, intensity = old->intensity;
  // The old effect gives the graphic its own colour back as it goes, and the
  // new one takes that colour as its base.
  old->set_enabled(false);
  world().destroy(old);
  auto* fresh = object()->add_component<rainbow_plasma>();
  fresh->speed = speed;
  fresh->intensity = intensity;
}

ENG_REGISTER(outlineStore);
