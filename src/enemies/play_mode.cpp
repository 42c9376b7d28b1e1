// play_mode.cpp
#include "enemies/play_mode.h"

#include "platform/world.h"

// Finds the HUD by tag; null also covers a tagged object without InGameGUI.
InGameGUI* find_hud(const eng::World& w) {
  static const eng::Name k_ingamegui{"ingamegui"};
  eng::SceneObject* o = w.find_with_tag(k_ingamegui);
  return o ? o->get_component<InGameGUI>() : nullptr;
}
