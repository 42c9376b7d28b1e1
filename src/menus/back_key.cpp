// back_key.cpp
#include "menus/back_key.h"

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {
const eng::Name k_Cancel{"Cancel"};  // the back key's named button
}

void back_key::update() {
  auto* in = world().system<eng::Input>();
  // Without an input system the key is simply not read.
  if (in && in->button_down(k_Cancel)) press();
}

bool back_key::press() {
  for (const auto& ref : buttons) {
    eng::SceneObject* o = ref.get();
    // Hidden, missing or disabled entries are passed over, so the next one in the list gets its
    // chance.
    if (!o || !o->active_in_hierarchy()) continue;
    auto* b = o->get_component<eng::Button>();
    if (!b || !b->enabled() || !b->interactable) continue;
    b->click();
    // Stopping here closes one dialog per key press.
    return true;
  }
  return false;
}

void back_key::reflect(eng::ClassBuilder<back_key>& c) { c.field("buttons", &back_key::buttons); }

ENG_REGISTER(back_key);
