// inventory_handler.h - the statistic tabs of an upgrade page: which
// statistic's price tray and upgrade button show. The chosen tab is white,
// the others grey.
#pragma once

#include <vector>

#include "platform/ui.h"

class InventoryHandler : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> upgradeButtons, coinsTrays;
  std::vector<eng::Ref<eng::Image>> fillImages;  // the tab buttons
  bool once_tut = false;

  void start() override;
  void ChangeInventory(int index);

  static void reflect(eng::ClassBuilder<InventoryHandler>& c);
};
