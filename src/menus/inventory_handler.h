// inventory_handler.h - the statistic tabs of an upgrade page: which
// statistic's price tray and upgrade button show. The chosen tab is white,
// the others grey. The page opens on tab 1 with its hint (pick a statistic)
// shown; the hint goes once the player picks a tab.
#pragma once

#include <vector>

#include "platform/ui.h"

class InventoryHandler : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::SceneObject>> upgradeButtons, coinsTrays;
  std::vector<eng::Ref<eng::Image>> fillImages;  // the tab buttons
  eng::Ref<eng::SceneObject> hint;               // optional
  bool once_tut = false;

  void on_enable() override;
  void start() override;
  // A tab picked by the player.
  void ChangeInventory(int index);

  static void reflect(eng::ClassBuilder<InventoryHandler>& c);

 private:
  void select(int index);
};
